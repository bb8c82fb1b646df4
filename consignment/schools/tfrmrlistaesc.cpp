/*
 * Sets up the printed school list on top of TFrmRelPedido, reading the items from DM->AuxLista and
 * adding up their VALOR in total_ through callbacks as the report runs.
 */
#include "consignment/schools/tfrmrlistaesc.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"

namespace nvx::consignment {

TFrmRListaEsc::TFrmRListaEsc(QWidget* parent)
    : TFrmRelPedido(nvx::core::DM->AuxLista, QStringLiteral("Lista Escolar"), false, Bloco::Nenhum, 40, parent)
{
    setObjectName(QStringLiteral("FrmRListaEsc"));
    // Zeroing at the start keeps a second run of the same report from adding to the first one's
    // sum.
    aoComecar = [this] { total_ = 0; };
    antesDoItem = [this] { total_ += itens_[QStringLiteral("VALOR")].asFloat(); };
    colunas({{"Código", 50, campo("NBOOK")},
             {"Descrição", 250, campo("TITULO")},
             {"Cod Barras", 90, campo("ISBN")},
             {"Editora", 50, campo("SHORTN")},
             {"Pr Unit", 60, campo("PRUNIT", "###,##0.00"), true},
             {"Qtde", 40, campo("QTDE", "##,##0"), true},
             {"Valor", 65, campo("VALOR", "###,##0.00"), true}});
    resumo(1, 330, 110, QStringLiteral("Qtde ítens:"));
    // Both figures are read through lambdas, since LblQtde and total_ do not have their values yet
    // when the constructor runs.
    resumo(1, 440, 50, [this] { return QVariant(LblQtde); }, true);
    resumo(1, 500, 40, QStringLiteral("Total:"));
    resumo(1, 540, 65, [this] { return QVariant(mascara("###,##0.00", total_)); }, true);
    notas(false);
}

} // namespace nvx::consignment
