#include "base/ui/MainFrame.h"

namespace kv {

MainFrame::~MainFrame() = default;

}  // namespace kv
