/*
 * Describes the two printed layouts of the stock movement, one for the whole stock and one for the
 * own stock, as column lists given to MontaRelatorioMovimento. Each constructor builds the
 * complete report, totals included, so the rows must be loaded beforehand. The title may follow
 * later, because only the address of `titulo` is passed on.
 */
#include "stock/movimento/tela/tfrmrmovest.h"
#include "stock/movimento/tela/relatoriomovimento.h"

namespace nvx::stock {

TFrmRMovEst::TFrmRMovEst(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMovEst"));
    // Opening balance plus entries less exits gives DISP. With 10 before, 5 bought, 5 returned to
    // consignors, 2 sold, 3 out on exam, 2 back from exam and 1 sent to a branch, the row ends at
    // 10 + 5 - 5 - 2 - 3 + 2 - 1 = 6.
    MontaRelatorioMovimento(*this, &linhas, &titulo,
                            {{nullptr, "Código", 0, 48, "NBOOK", false, false},
                             {nullptr, "Descrição", 52, 260, "TITULO", false, false},
                             {"Saldo", "Anterior", 316, 46, "SDANT"},
                             {"Fornecedores", "Compra", 366, 42, "COMPRA"},
                             {nullptr, "Consig", 410, 42, "CONSIG"},
                             {nullptr, "DevCpr", 454, 42, "DEVCPR"},
                             {nullptr, "DevCsg", 498, 42, "DEVCSG"},
                             {"Clientes", "Venda", 546, 42, "VENDA"},
                             {nullptr, "Exame", 590, 42, "EXAME"},
                             {nullptr, "Doação", 634, 42, "DOACAO"},
                             {nullptr, "DevVda", 678, 42, "DEVVDA"},
                             {nullptr, "DevExa", 722, 42, "DEVEXA"},
                             {"Filiais/Congr", "Entrada", 770, 44, "TRFE"},
                             {nullptr, "Saída", 816, 44, "TRFS"},
                             {"Outros", "Entrada", 866, 44, "OUTE"},
                             {nullptr, "Saída", 912, 44, "OUTS"},
                             {"Saldo", "Disp", 962, 46, "DISP"}},
                            88);
}

TFrmRMovEstP::TFrmRMovEstP(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMovEstP"));
    setWindowTitle(QStringLiteral("Movimentação de Estoque Próprio"));
    // Consignment, exam and transfer columns are left out because the query keeps them at zero in
    // this mode; a branch exit arrives in OUTS. So 10 + 5 bought - 6 sold - 1 other exit = 8.
    // PRECO is numeric but not summed, as adding unit prices means nothing, while VALOR is.
    MontaRelatorioMovimento(*this, &linhas, &titulo,
                            {{nullptr, "Código", 0, 48, "NBOOK", false, false},
                             {nullptr, "Descrição", 52, 250, "TITULO", false, false},
                             {nullptr, "Cod Barras", 306, 92, "ISBN1", false, false},
                             {"Saldo", "Ant", 402, 44, "SDANT"},
                             {"Entradas", "Compra", 452, 44, "COMPRA"},
                             {nullptr, "DevVda", 498, 44, "DEVVDA"},
                             {nullptr, "Outras", 544, 44, "OUTE"},
                             {"Saídas", "Venda", 594, 44, "VENDA"},
                             {nullptr, "Doação", 640, 44, "DOACAO"},
                             {nullptr, "DevCpr", 686, 44, "DEVCPR"},
                             {nullptr, "Outras", 732, 44, "OUTS"},
                             {"Saldo", "Qtde", 782, 46, "DISP"},
                             {nullptr, "Pr Custo", 832, 64, "PRECO", true, false, "###,##0.00"},
                             {nullptr, "Total", 900, 100, "VALOR", true, true, "###,##0.00"}},
                            90);
}

} // namespace nvx::stock
