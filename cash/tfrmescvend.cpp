/*
 * Collects the criteria for a school report and hands the matches to it. FormShow fills the
 * salesperson list, and BtnVisClick asks for at least one criterion, queries with all three values
 * and stops when no school comes back. The semester choice does not narrow the query; it only
 * reaches the report.
 */
#include "cash/tfrmescvend.h"
#include "cash/analises/listagens.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrelescolas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmEscVend::TFrmEscVend(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmEscVend"));
    setWindowTitle(QStringLiteral("Escolas por vendedor"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    RgPeriodo = new core::GrupoRadio(corpo, "RgPeriodo", "Selecione o semestre :", {"1º Semestre", "2º Semestre"}, 0);
    g->addWidget(RgPeriodo, 0, 0, 1, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblVendedor", "Vendedor:"), 1, 0);
    EdtVend = new QComboBox(corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o vendedor"));
    g->addWidget(EdtVend, 1, 1, 1, 2);
    LblVend = core::CriaRotulo(corpo, "LblVend", "");
    g->addWidget(LblVend, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblCidade", "Cidade:"), 2, 0);
    Cidade = new QLineEdit(corpo);
    Cidade->setObjectName(QStringLiteral("Cidade"));
    core::Maiusculas(Cidade);
    g->addWidget(Cidade, 2, 1, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "LblUF", "UF:"), 3, 0);
    UF = new QLineEdit(corpo);
    UF->setObjectName(QStringLiteral("UF"));
    UF->setMaxLength(2);
    core::Maiusculas(UF);
    g->addWidget(UF, 3, 1);
    // Index 0 puts the filter body above what the base form already laid out, and stretch 1 gives
    // it the spare height. The cast holds only while the base form's layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // The activated signal comes only from a choice by the user, so filling the list in code
    // leaves LblVend alone.
    connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    resize(480, 260);
}

void TFrmEscVend::FormShow()
{
    PreencheVendedores(EdtVend);
}

void TFrmEscVend::EdtVendChange()
{
    LblVend->setText(NomeEscolhido(EdtVend));
}

void TFrmEscVend::BtnVisClick(QObject* Sender)
{
    const QString vendedor = EdtVend->currentData().toString();
    // City and state are tested trimmed, so a field holding only blanks does not count as filled.
    if (vendedor.isEmpty() && Cidade->text().trimmed().isEmpty() && UF->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Preencha pelo menos 1 campo antes de continuar"));
        EdtVend->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    const auto escolas = consultaEscolas(DM->connection(), vendedor, Cidade->text(), UF->text());
    // The local object lives until the method ends, so the hourglass is switched off by hand
    // before a message or the report opens.
    ampulheta.desliga();
    if (escolas.empty()) {
        ui::showMessage(QStringLiteral("Não existem escolas com estes critérios"));
        return;
    }
    // Index 1 is "2º Semestre", so the flag is false for the first semester and true for the
    // second.
    TFrmRelEscolas rel(escolas, RgPeriodo->currentIndex() == 1, this);
    rel.QR.title = windowTitle();
    if (!vendedor.isEmpty())
        rel.QRVendedor = NomeEscolhido(EdtVend);
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
