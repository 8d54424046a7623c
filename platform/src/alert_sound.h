#pragma once

/// @brief The platform's standard alert sound; never fails.
class AlertSound {
public:
    static void play();
};
