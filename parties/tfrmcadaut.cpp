/*
 * Runs the inherited customer registry with its kind fixed to "A": the constructor sets the kind
 * and hides the controls for choosing it, and both overrides write it to the row.
 */
#include "parties/tfrmcadaut.h"
#include "core/sistema/tdm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace nvx::parties {

namespace {

const QString kAutor = QStringLiteral("A");

} // namespace

TFrmCadAut::TFrmCadAut(QWidget* parent) : TFrmCliforn(parent)
{
    setObjectName(QStringLiteral("FrmCadAut"));
    setWindowTitle(QStringLiteral("Cadastro de Autores"));
    vTipoCli = kAutor;
    // Tabs are picked by caption, so a caption changed in the base class would make that tab
    // disappear here.
    for (int i = 0; i < PG->count(); ++i) {
        const QString aba = PG->tabText(i);
        PG->setTabVisible(i, aba == QLatin1String("Cadastro") || aba == QString::fromUtf8("Observações")
                                 || aba == QLatin1String("Contatos"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBTipoCLi, BtnTipoCli, LbTipoCli})
        w->hide();
    for (QLabel* l : DBTipoCLi->parentWidget()->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Tipo"))
            l->hide();
}

void TFrmCadAut::Incluir()
{
    // The base call may leave the table out of insertion, and the kind can be written only to a
    // row in editing.
    TFrmCliforn::Incluir();
    if (Tabela()->editing())
        Tabela()->fieldByName(QStringLiteral("TIPO_CLI")) = kAutor;
}

void TFrmCadAut::Confirmar()
{
    // A new row is an author, whatever the customer registry put in its kind.
    if (Tabela()->state() == db::DataSetState::Insert)
        Tabela()->fieldByName(QStringLiteral("TIPO_CLI")) = kAutor;
    TFrmCliforn::Confirmar();
}

} // namespace nvx::parties
