#pragma once
#include <QProgressDialog>
#include <memory>

namespace nvx::danfe {

// The progress window of a fiscal print while its pages are laid out, when it
// is asked for and there is a screen; none otherwise.
std::unique_ptr<QProgressDialog> JanelaProgresso(bool mostrar);

} // namespace nvx::danfe
