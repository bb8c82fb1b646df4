/*
 * Prints the items of an order with their quantity, what is left to separate and where the stock
 * is. The constructor wires the base hooks to QRBeforePrint, which prepares the locations, sums
 * and address, and to DetailBand1BeforePrint, which updates the location and sums that the cells
 * and totals then read. The public totals therefore hold the figures of the latest run.
 */
#include "core/relatorios/tfrmritsep.h"
#include "core/bib/bib_dadositens.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::core {

using nvx::report::BandKind;
using nvx::report::ReportContext;

TFrmRItSep::TFrmRItSep(QWidget* parent)
    : TFrmRelPedido(DM->AUXPEDFF, QStringLiteral("Itens a Separar"), false, Bloco::ParteEntrega, 182, parent)
{
    setObjectName(QStringLiteral("FrmRItSep"));
    titulo = QStringLiteral("Nº: ");
    NF = QString();
    aoComecar = [this] { QRBeforePrint(); };
    antesDoItem = [this] { DetailBand1BeforePrint(); };

    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    nvx::report::ReportBand& t = *QR.findBand(BandKind::Title);
    auto& cabecalho = t.addLabel(QStringLiteral("LblTitulo"), {largura - 250, 74, 250, 22}, QStringLiteral("Itens a Separar"));
    cabecalho.font.setBold(true);
    cabecalho.font.setPixelSize(15);
    cabecalho.alignment = Qt::AlignRight | Qt::AlignVCenter;
    t.addLabel(QStringLiteral("LblVendedor"), {0, 158, 70, 18}, QStringLiteral("Vendedor:")).font.setBold(true);
    t.addText(QStringLiteral("Vendedor"), {72, 158, 300, 18}, [this](const ReportContext&) { return QVariant(Vendedor); });

    // Uses the same test as the sum in DetailBand1BeforePrint: QTSEP values 3, 0 and 2 print as 3,
    // blank and 2, and add up to 5.
    const auto separar = [this] {
        const double q = itens_[QStringLiteral("QTSEP")].asFloat();
        return q > 0 ? QVariant(mascara("##,##0", q)) : QVariant(QString());
    };
    colunas({{"#Livro", 50, campo("NBOOK")},
             {"Editora", 60, campo("SHORTN")},
             {"Descrição", 380, campo("TITULO")},
             {"Qtde", 50, campo("QTDE", "##,##0"), true},
             {"ASep", 50, separar, true},
             {"Local", 100, [this] { return QVariant(local_); }}});
    resumo(1, 420, 80, QStringLiteral("Total:"));
    // 502 and 556 are the left edges colunas gives Qtde and ASep (50 + 60 + 380 plus three gaps of
    // 4 is 502), so a width changed above means moving these totals too.
    resumo(1, 502, 50, [this] { return QVariant(mascara("##,##0", qtde_)); }, true);
    resumo(1, 556, 50, [this] { return QVariant(mascara("##,##0", separar_)); }, true);
    notas(false);
    // notas(false) keeps the summary at 24, which puts the notes heading at 26; the carrier text
    // shares that row, to the right of the heading.
    QRBand1->addText(QStringLiteral("Transp"), {130, 26, largura - 130, 18}, [this](const ReportContext&) {
        return QVariant(Transp);
    });
}

void TFrmRItSep::QRBeforePrint()
{
    qtde_ = separar_ = 0;
    locais_ = Bib::LocaisDosItens(itens_);
    // An address already set is kept, including one built by an earlier run of the same form.
    if (ENDERECO.isEmpty() && DM->CF.active() && !DM->CF.isEmpty()) {
        QStringList partes;
        for (const char* c : {"ENDERECO", "NUM", "COMPLEMENTO", "BAIRRO", "CEP", "CIDADE", "ESTADO"})
            if (const db::Field* f = DM->CF.findField(QString::fromLatin1(c)))
                partes << f->asString().trimmed();
        // Blank parts go before the join, so no double spaces remain: "Rua A", "10", "" and
        // "Centro" give "Rua A 10 Centro".
        partes.removeAll(QString());
        ENDERECO = partes.join(QLatin1Char(' '));
    }
}

void TFrmRItSep::DetailBand1BeforePrint()
{
    local_ = locais_.value(itens_[QStringLiteral("NBOOK")].asString());
    qtde_ += itens_[QStringLiteral("QTDE")].asFloat();
    const double q = itens_[QStringLiteral("QTSEP")].asFloat();
    if (q > 0)
        separar_ += q;
}

} // namespace nvx::core
