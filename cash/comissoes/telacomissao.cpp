/*
 * Builds and reads the criteria that the commission and sales screens share. The constructor
 * stacks the optional rows in a grid above what the base form laid out, and a derived screen then
 * asks for the salesperson and the period through the checking methods. Those methods show their
 * own message and move the focus, so a caller only has to stop on false. The salesperson list
 * comes from the shared DM->Vendedor dataset.
 */
#include "cash/comissoes/telacomissao.h"
#include "cash/campodatatexto.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace nvx::cash::comissoes {

using nvx::core::DM;
using nvx::u8;

QDate DataServidor()
{
    return Bib::DataHoraServidor().date();
}

TelaComissao::TelaComissao(const char* nome, const char* titulo, const QDate& inicio, const QDate& fim,
                           std::initializer_list<const char*> tipos, bool comVendedor, QWidget* parent)
    : TFrmModFiltro(parent)
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(u8(titulo));
    setToolTip(u8(titulo));
    LblProcesso->setText(u8(titulo));

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // Moves on only with the last widget of a row, so a screen without the salesperson row leaves
    // no gap in the grid.
    int linha = 0;
    if (comVendedor) {
        g->addWidget(new QLabel(QStringLiteral("Vendedor"), corpo), linha, 0);
        EdtVend = new QComboBox(corpo);
        EdtVend->setObjectName(QStringLiteral("EdtVend"));
        EdtVend->setToolTip(u8("Selecione o Vendedor"));
        g->addWidget(EdtVend, linha, 1);
        LblVend = core::CriaRotulo(corpo, "LblVend", "");
        g->addWidget(LblVend, linha++, 2, 1, 2);
        CarregaVendedores(EdtVend);
        connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    }
    g->addWidget(new QLabel(u8("Período"), corpo), linha, 0);
    EdtInicio = CriaCampoData(corpo, "EdtInicio", "Digite/Selecione a data inicial");
    EdtFim = CriaCampoData(corpo, "EdtFim", "Digite/Selecione a data final");
    EdtInicio->setText(inicio.toString(QStringLiteral("dd/MM/yy")));
    EdtFim->setText(fim.toString(QStringLiteral("dd/MM/yy")));
    g->addWidget(EdtInicio, linha, 1);
    g->addWidget(new QLabel(u8("até"), corpo), linha, 2);
    g->addWidget(EdtFim, linha++, 3);
    if (tipos.size() > 0) {
        RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo de relatório", tipos, 0);
        g->addWidget(RGTipo, linha++, 0, 1, 4);
    }
    // The cast is unchecked: the base form's top layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
}

QString TelaComissao::vendedor() const
{
    // EdtVend stays null on screens built without `comVendedor`; they get an empty string here.
    return EdtVend ? EdtVend->currentText().trimmed() : QString();
}

void TelaComissao::EdtVendChange()
{
    LblVend->setText(vendedor().isEmpty() ? QString() : EdtVend->currentData().toString());
}

bool TelaComissao::leDatas(QDate& inicio, QDate& fim)
{
    // Stops at the first bad field and focuses it. When only the final date is bad, `inicio` has
    // already been written, so the outputs count only on true.
    for (auto [campo, data] : {std::pair{EdtInicio, &inicio}, std::pair{EdtFim, &fim}}) {
        if (!LeData(campo, *data) || !data->isValid()) {
            DataInvalida();
            campo->setFocus();
            return false;
        }
    }
    return true;
}

// Meant for screens built with `comVendedor`, as the refusal moves the focus to EdtVend.
bool TelaComissao::exigeVendedor()
{
    if (!vendedor().isEmpty())
        return true;
    ui::showMessage(u8("Selecione o vendedor antes de continuar"));
    EdtVend->setFocus();
    return false;
}

QString TelaComissao::saida(QObject* sender) const
{
    return sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
}

// Walks the shared dataset from first to last and leaves its cursor at the end, so a caller
// relying on the current Vendedor row must reposition it.
void CarregaVendedores(QComboBox* caixa)
{
    db::Query& v = DM->Vendedor;
    if (!v.active())
        v.open();
    // Clearing and refilling would otherwise emit index changes as if the user had chosen
    // something.
    const QSignalBlocker programa(caixa);
    const QString atual = caixa->currentText().trimmed();
    caixa->clear();
    caixa->addItem(QString());
    for (v.first(); !v.eof(); v.next())
        caixa->addItem(v[QStringLiteral("CODIGO")].asString().trimmed(), v[QStringLiteral("NOME")].asString().trimmed());
    // findText gives -1 for a code no longer registered; max turns that into 0, the empty entry.
    caixa->setCurrentIndex(std::max(0, caixa->findText(atual)));
}

} // namespace nvx::cash::comissoes
