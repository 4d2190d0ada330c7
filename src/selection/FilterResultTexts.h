#pragma once

#include <string>
#include <vector>

#include "base/Records.h"

namespace kv {

// The texts of the filter result window (UTF-8), decided from the race alone.

// Caption: course name, " ", the race number without leading zero, "Ｒ の注目馬".
std::string FilterResultCaption(const MeetingRace& race);

// Surface mark by track code: 10-22 "芝", 23-26 and 29 "ダ", 27-28 "サ", 51-59 "障", else " ".
std::string FilterSurfaceMark(int trackCode);

// Race type text: 11 "サラ系２歳" ... 24 "アラ系４歳上", any other code "　".
std::string FilterRaceTypeText(int raceType);

// Condition text of the race key's four-digit condition read as a number: 0 "　", 701 "新馬",
// 702 "未出走", 703 "未勝利", 999 "オープン", 1000 "重賞", any other n as n + "00万下".
std::string FilterConditionText(int condition);

// The condition panel: "   抽出条件  :  " + course name + " " + surface mark and distance + " " +
// race type text + " " + condition text.
std::string FilterConditionPanelText(const MeetingRace& race);

// A category's result label: the horse numbers ("%2d") joined by " , "; "該当なし" without any.
std::string FilterResultLabel(const std::vector<std::string>& numbers);

}  // namespace kv
