/*
 * Builds the plain controls that the review windows place at fixed pixel positions, each created
 * as a child of the given parent, which owns it, and given an object name by which it can be
 * found.
 */
#include "review/ui/ReviewControls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace kv {

QPushButton* ReviewButton(QWidget* parent, const char* name, const QString& text, QRect geometry,
                          bool checkable) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  button->setCheckable(checkable);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QLabel* SunkenField(QWidget* parent, const char* name, QRect geometry) {
  auto* field = new QLabel(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(geometry);
  field->setFrameShape(QFrame::Panel);
  field->setFrameShadow(QFrame::Sunken);
  field->setAlignment(Qt::AlignCenter);
  return field;
}

QToolButton* ReviewExitButton(QWidget* parent) {
  auto* exit = new QToolButton(parent);
  exit->setObjectName(QStringLiteral("SpeedButtonExit"));
  // The icon comes from the parent's style, so parent must not be null here.
  exit->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
  exit->setGeometry(9, 9, 32, 32);
  return exit;
}

}  // namespace kv
