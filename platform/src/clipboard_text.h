#pragma once

#include <optional>
#include <QString>

/// @brief The system clipboard as plain text.
class ClipboardText {
public:
    /// The clipboard's text; none when it is empty or cannot be read.
    static std::optional<QString> read();
};
