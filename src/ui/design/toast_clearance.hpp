#pragma once

class QWidget;

namespace clicktrove::toast_clearance {

// Marks a text the window's notice toast must not cover although it is no control: a screen's title, which a
// notice about it would otherwise hide.
void mark(QWidget* widget);
bool isMarked(const QWidget* widget);

}  // namespace clicktrove::toast_clearance
