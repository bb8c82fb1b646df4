#pragma once
#include <QGroupBox>
#include <QString>
#include <initializer_list>

class QButtonGroup;
class QRadioButton;

namespace nvx::core {

// A titled group of radio buttons, one choice of a few always visible, with the
// accelerators of its texts working ("Am&bos" answers Alt+B). The choice is read and
// set by position, the first being 0.
class GrupoRadio : public QGroupBox {
public:
    GrupoRadio(QWidget* pai, const char* nome, const char* titulo, std::initializer_list<const char*> itens,
               int padrao);

    int currentIndex() const;
    void setCurrentIndex(int i);
    QString currentText() const;
    QRadioButton* botao(int i) const;
    // Runs when the user or the code picks another choice.
    QButtonGroup* grupo() const { return grupo_; }

private:
    QButtonGroup* grupo_;
};

} // namespace nvx::core
