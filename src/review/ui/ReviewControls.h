#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace kv {

// The controls the review windows lay out to the pixel. A button never takes the keyboard focus
// (the grid keeps it); a field is a sunken panel with its text centred.
QPushButton* ReviewButton(QWidget* parent, const char* name, const QString& text, QRect geometry,
                          bool checkable = false);
QLabel* SunkenField(QWidget* parent, const char* name, QRect geometry);
// The close button at the top left of a review window ("SpeedButtonExit"); the caller connects it.
QToolButton* ReviewExitButton(QWidget* parent);

}  // namespace kv
