/*
 * Prints the commission lines of a single salesperson for a period. A click checks the right and
 * the input, fetches the lines, copies them into the member dataset while adding up the totals,
 * and feeds that dataset to one of two report classes chosen by the date basis. The dataset's
 * columns are created once with the screen; its rows live only from the copy until the report has
 * been output.
 */
#include "cash/comissoes/tfrmcdcomis.h"
#include "cash/comissoes/comissoes.h"
#include "cash/comissoes/tfrmrdcomis.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "core/admin/direitos.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>

namespace nvx::cash::comissoes {

using nvx::core::DM;
using nvx::u8;
using db::FieldType;

TFrmCDComis::TFrmCDComis(QWidget* parent)
    : TelaComissao("FrmCDComis", "Comissão por Vendedor", DataServidor(), DataServidor(),
                   {"Recebimento", "Faturamento", "Dt Emissão NF"}, true, parent)
{
    // Name, type and size of each column; the size is given for the strings and is 0 for the other
    // types. The names must match those written in BtnVisClick.
    for (const auto& [nome, tipo, tamanho] :
         {std::tuple{"nped", FieldType::Integer, 0}, {"dtped", FieldType::DateTime, 0}, {"op", FieldType::String, 1},
          {"vlped", FieldType::Float, 0}, {"cliforn", FieldType::String, 6}, {"vendedor", FieldType::String, 10},
          {"nome", FieldType::String, 50}, {"compl", FieldType::String, 1}, {"PERC", FieldType::Float, 0},
          {"COMISSAO", FieldType::Float, 0}, {"nf", FieldType::Integer, 0}, {"dtvencto", FieldType::DateTime, 0},
          {"nrobanco", FieldType::String, 20}})
        Vendas.addField(QString::fromLatin1(nome), tipo, tamanho);
    Vendas.createDataSet();
}

void TFrmCDComis::BtnVisClick(QObject* Sender)
{
    // One salesperson's commissions are for those who hold the right of this report.
    if (!core::ExigeDireito(QStringLiteral("AVCOMISS")) || !exigeVendedor())
        return;
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    const int tipo = RGTipo->currentIndex();
    QList<LinhaDetalhe> linhas;
    {
        // Limits the Ampulheta to the query, so it is gone before the message below.
        core::Ampulheta ampulheta;
        linhas = DetalheComissoes(DM->connection(), Base(tipo), vendedor(), inicio, fim);
    }
    if (linhas.isEmpty()) {
        ui::showMessage(u8("Não existem comissões com estes critérios"));
        return;
    }
    // The dataset belongs to the screen and serves every click, so it is cleared before it is
    // filled again.
    Vendas.emptyDataSet();
    // The totals are summed as Currency from the lines themselves, not from the double values
    // stored in the dataset, and become double only for formatting.
    Currency valor, comissao;
    for (const LinhaDetalhe& l : linhas) {
        Vendas.append();
        Vendas[QStringLiteral("nped")] = l.nped;
        Vendas[QStringLiteral("dtped")] = l.dtped;
        Vendas[QStringLiteral("op")] = l.op;
        Vendas[QStringLiteral("vlped")] = l.valor.toDouble();
        Vendas[QStringLiteral("cliforn")] = l.cliforn;
        Vendas[QStringLiteral("vendedor")] = vendedor();
        Vendas[QStringLiteral("nome")] = l.nome;
        Vendas[QStringLiteral("compl")] = l.complemento;
        Vendas[QStringLiteral("PERC")] = l.perc;
        Vendas[QStringLiteral("COMISSAO")] = l.comissao.toDouble();
        Vendas[QStringLiteral("nf")] = l.nf;
        // A line without a valid due date leaves the field unassigned in its new row.
        if (l.dtvencto.isValid())
            Vendas[QStringLiteral("dtvencto")] = l.dtvencto;
        Vendas[QStringLiteral("nrobanco")] = l.nrobanco;
        Vendas.post();
        valor += l.valor;
        comissao += l.comissao;
    }
    // Appending leaves the cursor on the last row; the report has to start from the first.
    Vendas.first();
    static const char* const titulos[] = {"Relatório por Recebimento", "Relatório por Faturamento",
                                          "Relatório por Emissão de NF"};
    const QString tit = u8("Comissão de Vendas: ") + LblVend->text().trimmed() + QStringLiteral(" - ") +
                        EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed();
    // The parameter is auto& because the two report classes are different types that share these
    // member names. Output happens inside the lambda, while the caller's report object is still
    // alive.
    const auto prepara = [&](auto& r) {
        r.QR.title = windowTitle();
        r.tit = tit;
        r.Tit2 = u8(titulos[tipo]);
        r.TotValor = Valor(valor.toDouble());
        r.TotComissao = Valor(comissao.toDouble());
        SaidaRelatorio(r, saida(Sender));
    };
    // Option 0 uses the first report class. The other two share the second class and differ in its
    // text argument: option 1 passes "Pedido", option 2 "NFiscal".
    if (tipo == 0) {
        TFrmRDComis r(Vendas, this);
        prepara(r);
    } else {
        TFrmRDComis2 r(Vendas, tipo == 2 ? QStringLiteral("NFiscal") : QStringLiteral("Pedido"), this);
        prepara(r);
    }
    // The report object has already been destroyed at the end of its branch, so nothing is reading
    // the rows any more.
    Vendas.emptyDataSet();
}

} // namespace nvx::cash::comissoes
