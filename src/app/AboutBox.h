#pragma once

#include <QDialog>

namespace kv {

// `AboutBox`: the version box.
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace kv
