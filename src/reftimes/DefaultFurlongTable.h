#pragma once

#include <string>
#include <vector>

namespace kv {

// The standard early and late three-furlong times a first start writes to Data/Furlong.dat: 107
// course layouts of the ten JRA courses in ascending CourseKey order, each as key "=" early (3
// digits) late (3 digits), in tenths of a second. The user refines them in the record time editor.
const std::vector<std::string>& DefaultFurlongTable();

}  // namespace kv
