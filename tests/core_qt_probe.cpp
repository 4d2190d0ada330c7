// Compiled only by the CoreRejectsQtWidgets test, which expects this file to fail to build.
#include <QWidget>
int ProbeCoreSeesQt() { return sizeof(QWidget); }
