/*
 * Prints a salesperson's statement for a period: a list of instalments plus a block of summary
 * figures. The click handler gets an Extrato, copies its lines into the member dataset and builds
 * the report from both. The report reads the rows through the dataset during output, but turns the
 * summary into fixed label texts while it is being constructed. The dataset must therefore stay
 * filled until the output call returns.
 */
#include "cash/comissoes/tfrmcomvendcred.h"
#include "cash/comissoes/comissoes.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/report/reportcontext.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>

namespace nvx::cash::comissoes {

using nvx::core::DM;
using nvx::u8;
using db::FieldType;
using nvx::report::ReportContext;

TFrmComVendCred::TFrmComVendCred(QWidget* parent)
    : TelaComissao("FrmComVendCred", "Comissão por Vendedor", DataServidor(), DataServidor(), {}, true, parent)
{
    // Some names differ from what the report shows: DTLCTO is printed under "Dt Ped", DTPGTO under
    // "Dt Vencto", and NDOCTO, filled from the line's parcela, under "Parc".
    for (const auto& [nome, tipo, tamanho] :
         {std::tuple{"NPED", FieldType::Integer, 0}, {"NDOCTO", FieldType::String, 16}, {"DTLCTO", FieldType::DateTime, 0},
          {"NOME", FieldType::String, 50}, {"TELRES", FieldType::String, 15}, {"DTBAIXA", FieldType::DateTime, 0},
          {"DTPGTO", FieldType::DateTime, 0}, {"VLPGTO", FieldType::Float, 0}, {"COMISSAO", FieldType::Float, 0},
          {"COM", FieldType::Float, 0}})
        Comissoes.addField(QString::fromLatin1(nome), tipo, tamanho);
    Comissoes.createDataSet();
}

void TFrmComVendCred::BtnVisClick(QObject* Sender)
{
    // The salesperson is required before the dates are read, so a missing one is dealt with first.
    if (!exigeVendedor())
        return;
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    Extrato e;
    {
        core::Ampulheta ampulheta;
        // The Extrato is kept whole because the report needs its summary totals as well as its
        // lines.
        e = ExtratoComissao(DM->connection(), vendedor(), inicio, fim);
    }
    if (e.linhas.isEmpty()) {
        ui::showMessage(u8("Não há movimentação com estas informações. "));
        return;
    }
    Comissoes.emptyDataSet();
    for (const LinhaExtrato& l : e.linhas) {
        Comissoes.append();
        Comissoes[QStringLiteral("NPED")] = l.nped;
        Comissoes[QStringLiteral("NDOCTO")] = l.parcela;
        Comissoes[QStringLiteral("DTLCTO")] = l.dtlcto;
        Comissoes[QStringLiteral("NOME")] = l.nome;
        Comissoes[QStringLiteral("TELRES")] = l.telres;
        // Without a valid date the field is left unassigned.
        if (l.dtbaixa.isValid())
            Comissoes[QStringLiteral("DTBAIXA")] = l.dtbaixa;
        Comissoes[QStringLiteral("DTPGTO")] = l.dtpgto;
        Comissoes[QStringLiteral("VLPGTO")] = l.valor.toDouble();
        // COMISSAO holds the rate and COM the resulting amount. The report prints COM; the rate
        // stays in the dataset without a column.
        Comissoes[QStringLiteral("COMISSAO")] = l.taxa;
        Comissoes[QStringLiteral("COM")] = l.comissao.toDouble();
        Comissoes.post();
    }
    Comissoes.first();
    // r keeps referring to the dataset until the function ends, so the rows are emptied only after
    // SaidaRelatorio has returned.
    TFrmRelComVendCred r(Comissoes, e, this);
    r.QR.title = windowTitle();
    r.tit = QStringLiteral("Comissão: ") + vendedor() + QStringLiteral(" - ") + LblVend->text().trimmed() +
            QStringLiteral(" - ") + EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed();
    SaidaRelatorio(r, saida(Sender));
    Comissoes.emptyDataSet();
}

// The dataset is kept by pointer for the columns and must outlive the report, while e is read only
// inside this constructor.
TFrmRelComVendCred::TFrmRelComVendCred(db::DataSet& comissoes, const Extrato& e, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelComVendCred"));
    setWindowTitle(QString::fromUtf8("Comissão de Vendas"));
    tit = QString::fromUtf8("Comissão de Vendas");
    QR.setData(&comissoes);
    // Passes the addresses of the titles, not their text, because the caller assigns tit after
    // construction.
    TitulosLista(*this, &tit, &Tit2);
    db::DataSet* ds = &comissoes;
    // The two numbers are left edge and width, with a gap of 2 between columns: Pedido ends at 50
    // and Parc starts at 52. Widening one means shifting all those to its right; the last ends at
    // 702.
    ColunasLista(*this, *DetailBand1,
                 {{"Pedido", 0, 50, TextoDoCampo(ds, "NPED")},
                  {"Parc", 52, 40, TextoDoCampo(ds, "NDOCTO")},
                  {"Dt Ped ", 94, 62, DataDoCampo(ds, "DTLCTO")},
                  {"Cliente", 158, 170, TextoDoCampo(ds, "NOME")},
                  {"Fone", 330, 80, TextoDoCampo(ds, "TELRES")},
                  {"Dt Baixa", 412, 62, DataDoCampo(ds, "DTBAIXA")},
                  {"Dt Vencto", 476, 62, DataDoCampo(ds, "DTPGTO")},
                  {"Valor", 540, 80, ValorDoCampo(ds, "VLPGTO"), true},
                  {"Com", 622, 80, ValorDoCampo(ds, "COM"), true}});

    // The summary's figures, fixed when the report is made.
    const auto pct = [&e](const TotalExtrato& t) -> QString { return Valor(e.percentual(t)) + QLatin1Char('%'); };
    // Both are derived by methods of the Extrato, unlike the other groups, which are read directly
    // from its fields.
    const TotalExtrato pago = e.pagoNormal(), total = e.total();
    struct Linha {
        const char* rotulo;
        TotalExtrato t;
        QString percentual;
    };
    // "A Receber" carries a constant 100,00%, the next three lines get a computed percentage, and
    // the last three leave that column blank.
    const Linha linhas[] = {
        {"A Receber:", e.devido, QStringLiteral("100,00%")},
        {"Pago Ant.:", e.pagoAntes, pct(e.pagoAntes)},
        {"Pg Normal:", pago, pct(pago)},
        {"Atraso :", e.aberto, pct(e.aberto)},
        {"Rec Antecipado:", e.recAntecipado, QString()},
        {"Rec. Atrasados:", e.recAtrasado, QString()},
        {"Total:", total, QString()},
    };
    // The headings sit at y = 3 and each line goes 18 lower: the first at 21, the seventh at 129.
    // Adding a line to the table moves the end of the block down by 18.
    qreal y = 3;
    QRBand1->addLabel(QStringLiteral("LblTotal"), {300, y, 100, 16}, QStringLiteral("Total")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("LblComissao"), {410, y, 100, 16}, QString::fromUtf8("Comissão")).font.setBold(true);
    int i = 0;
    for (const Linha& l : linhas) {
        y += 18;
        ++i;
        QRBand1->addLabel(QStringLiteral("LblResumo%1").arg(i), {150, y, 140, 16}, QString::fromUtf8(l.rotulo)).font.setBold(true);
        // The three texts go at x = 300, 410 and 520, so value and commission fall under their
        // headings and the percentage has none. The labels are named by line and column, from
        // QRResumo1_1 to QRResumo7_3.
        const QString textos[] = {Valor(l.t.valor.toDouble()), Valor(l.t.comissao.toDouble()), l.percentual};
        qreal x = 300;
        int j = 0;
        for (const QString& t : textos) {
            auto& el = QRBand1->addLabel(QStringLiteral("QRResumo%1_%2").arg(i).arg(++j), {x, y, 100, 16}, t);
            el.alignment = Qt::AlignRight | Qt::AlignVCenter;
            x += 110;
        }
    }
}

void AbreComVendCred()
{
    // The screen is a local object: showModal must return before it is destroyed, so the caller
    // waits until the user closes it.
    TFrmComVendCred f;
    f.showModal();
}

} // namespace nvx::cash::comissoes
