#pragma once
#include <QIcon>

namespace ui {

// "Adiciona": a page with a green plus. The style's plain page is pale grey, the same enabled or
// disabled, so an enabled button looked disabled.
QIcon glyphAdiciona();

} // namespace ui
