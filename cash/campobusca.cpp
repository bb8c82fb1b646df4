/*
 * Builds a form row from an upper-case text field and a "..." button, and returns both
 * unconnected, so the caller attaches the search itself.
 */
#include "cash/campobusca.h"
#include "core/forms/componentes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::cash {

CampoBusca CriaCampoBusca(QWidget* pai, QFormLayout* form, const char* rotulo, const char* nomeEdit,
                          const char* dicaEdit, const char* nomeBotao, const char* dicaBotao)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nomeEdit));
    edit->setToolTip(QString::fromUtf8(dicaEdit));
    core::Maiusculas(edit);
    QPushButton* botao = core::CriaBotao(pai, nomeBotao, "...", 0, dicaBotao);
    auto* linha = new QHBoxLayout;
    linha->addWidget(edit);
    linha->addWidget(botao);
    // The label's object name is the field's with "Lbl" in front: a field "EdtX" gets "LblEdtX".
    form->addRow(core::CriaRotulo(pai, QByteArray(QByteArray("Lbl") + nomeEdit).constData(), rotulo), linha);
    return {edit, botao};
}

} // namespace nvx::cash
