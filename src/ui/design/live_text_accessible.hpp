#pragma once

#include <QAccessibleWidget>

namespace clicktrove {

class LiveText;

// What a screen reader is told of a LiveText: a static text whose name is the text it shows, read at the moment
// it asks, as a label's is. An accessible name set on the widget still wins.
class LiveTextAccessible final : public QAccessibleWidget {
public:
    explicit LiveTextAccessible(LiveText* text);

    // Makes every LiveText answer with this interface; once is enough, later calls do nothing.
    static void install();

    QString text(QAccessible::Text which) const override;
};

}  // namespace clicktrove
