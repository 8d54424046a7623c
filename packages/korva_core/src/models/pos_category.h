#pragma once

#include <QJsonObject>
#include <QString>

/// @brief A catalogue category as the master orders it on its sale screen.
class PosCategory {
public:
    struct Fields {
        QString name;
        qint64 displayOrder = 0;
    };

    PosCategory() = default;
    explicit PosCategory(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &name() const { return m.name; }
    qint64 displayOrder() const { return m.displayOrder; }
    const Fields &fields() const { return m; }

    /// Never fails: a display order that is not a JSON number is 0; other keys are ignored.
    static PosCategory fromMap(const QJsonObject &map);

private:
    Fields m;
};
