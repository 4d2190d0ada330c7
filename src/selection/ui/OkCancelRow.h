#pragma once

class QDialog;
class QHBoxLayout;

namespace kv {

// The "OK" and "キャンセル" buttons ("OKBtn", "CancelBtn") at the right of a row that accepts or
// rejects `dialog`; the caller adds the row to its layout.
QHBoxLayout* OkCancelRow(QDialog* dialog);

}  // namespace kv
