#pragma once
#include "core/forms/glifos.h"
#include "platform/ui/form.h"

#include <functional>

class QAbstractButton;

class QLabel;
class QToolButton;

namespace nvx::core {

// What every base form of the screens shares: centred on the screen and given the
// glyphs of its tagged buttons when first shown, and the system commands (minimise,
// maximise, restore, close) handled as the program does.
class TFrmBase : public nvx::ui::Form {
public:
    explicit TFrmBase(QWidget* parent = nullptr) : Form(parent) {}

    virtual void TratarComandoSistema(ComandoSistema comando);

protected:
    // Connects a button to a handler whose failures go to the application-wide
    // handler, as every event handler's do.
    static void Liga(QAbstractButton* botao, std::function<void()> handler);

    // The process header of the frames: the flat glyph button BtnProcesso and the
    // bold title LblProcesso beside it, at the top left of `pai`.
    static void CriaCabecalhoProcesso(QWidget* pai, int tag, const QString& titulo, QToolButton*& botao, QLabel*& rotulo);

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool centrado_ = false;
};

} // namespace nvx::core
