/*
 * Lays out the commission report and fills the data it prints. The constructor binds the data set
 * and places the detail columns and the totals band; Carrega then writes the summary's lines into
 * the data set and sets the total strings. The totals band reads those strings while printing, so
 * Carrega can follow construction but has to come before the output.
 */
#include "cash/comissoes/tfrmrcomiss.h"
#include "cash/comissoes/comissoes.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash::comissoes {

using nvx::report::ReportContext;

TFrmRComiss::TFrmRComiss(db::DataSet& axcomiss, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRComiss"));
    setWindowTitle(QString::fromUtf8("Comissão de Vendas"));
    QR.setData(&axcomiss);
    TitulosLista(*this, &tit, &Tit2);
    db::DataSet* ds = &axcomiss;
    // Undoes the sign Carrega stores: sales of 150 are kept as -150 in VENDAS and print as 150
    // again. The two must change together.
    const auto negado = [ds](const ReportContext&) { return QVariant(Valor(-(*ds)[QStringLiteral("VENDAS")].asFloat())); };
    ColunasLista(*this, *DetailBand1,
                 {{"#", 0, 40, TextoDoCampo(ds, "NUM")},
                  {"Vendedor", 44, 330, TextoDoCampo(ds, "VENDEDOR")},
                  {"Vendas", 380, 140, negado, true},
                  {"Comissão", 530, 140, ValorDoCampo(ds, "COMIS"), true}});
    // Captures the address of a string member, not its text, so a value set later still prints;
    // the form has to outlive the printing.
    const auto texto = [this](const char* nome, qreal x, qreal largura, const QString* valor, bool direita) {
        auto& e = QRBand1->addText(QString::fromLatin1(nome), {x, 3, largura, 18},
                                   [valor](const ReportContext&) { return QVariant(*valor); });
        e.font.setBold(true);
        if (direita)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    const auto rotulo = [this](const char* nome, const char* t, qreal x, qreal largura) {
        QRBand1->addLabel(QString::fromLatin1(nome), {x, 3, largura, 18}, QString::fromUtf8(t)).font.setBold(true);
    };
    rotulo("LblTotal", "Total do período:", 0, 110);
    texto("QRVendas", 110, 80, &Vendas, true);
    rotulo("LblDevolucao", "Devolução:", 200, 70);
    texto("QRDevolucao", 270, 80, &Devolucao, true);
    texto("QRTotVendas", 380, 140, &TotVendas, true);
    texto("QRTotComis", 530, 140, &TotComis, true);
}

void TFrmRComiss::Carrega(db::DataSet& ax, const Resumo& r, bool comTotaisBrutos)
{
    // Summed from the Currency amounts of the lines, with the summary's own sign, not read back
    // from the negated VENDAS field.
    Currency vendas, comissao;
    int n = 0;
    for (const LinhaResumo& l : r.linhas) {
        ax.append();
        ax[QStringLiteral("NUM")] = ++n;
        ax[QStringLiteral("VENDEDOR")] = l.vendedor;
        ax[QStringLiteral("VENDAS")] = -l.vendas.toDouble();
        ax[QStringLiteral("COMIS")] = l.comissao.toDouble();
        ax.post();
        vendas += l.vendas;
        comissao += l.comissao;
    }
    ax.first();
    // When false, both strings keep what they held, which is empty on a new form; their labels
    // print all the same.
    if (comTotaisBrutos) {
        Vendas = Valor(r.vendasBrutas.toDouble());
        Devolucao = Valor(r.devolucoes.toDouble());
    }
    TotVendas = Valor(vendas.toDouble());
    TotComis = Valor(comissao.toDouble());
}

} // namespace nvx::cash::comissoes
