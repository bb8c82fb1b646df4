/*
 * Builds a row of radio buttons inside a group box and lets a QButtonGroup hold the choice. Each
 * button's id in that group is its position, and all the reading and setting goes through those
 * ids.
 */
#include "core/forms/gruporadio.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace nvx::core {

GrupoRadio::GrupoRadio(QWidget* pai, const char* nome, const char* titulo, std::initializer_list<const char*> itens,
                       int padrao)
    : QGroupBox(QString::fromUtf8(titulo), pai), grupo_(new QButtonGroup(this))
{
    setObjectName(QString::fromLatin1(nome));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 2);
    int i = 0;
    for (const char* t : itens) {
        auto* b = new QRadioButton(QString::fromUtf8(t), this);
        // Ids count up from 0 in the order of `itens`, which makes checkedId the index.
        grupo_->addButton(b, i++);
        lay->addWidget(b);
    }
    lay->addStretch(1);
    setCurrentIndex(padrao);
}

// Gives -1 while no button is checked.
int GrupoRadio::currentIndex() const
{
    return grupo_->checkedId();
}

// A position outside the list is ignored and the present choice stays; a `padrao` of -1 therefore
// starts the group with nothing chosen.
void GrupoRadio::setCurrentIndex(int i)
{
    if (QAbstractButton* b = grupo_->button(i))
        b->setChecked(true);
}

QString GrupoRadio::currentText() const
{
    QAbstractButton* b = grupo_->checkedButton();
    return b ? b->text() : QString();
}

QRadioButton* GrupoRadio::botao(int i) const
{
    return static_cast<QRadioButton*>(grupo_->button(i));
}

} // namespace nvx::core
