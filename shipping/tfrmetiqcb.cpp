/*
 * Turns the loose-label screen into one for thermal printers: the item list stays with the base
 * class, while the constructor adds a printer combo and imprime replaces the base's printing. The
 * combo's row names the model, picks the route in kRotas and matches the header's Modelo enum, so
 * the three must keep the same order. Printing passes Produtos() and the route to ImprimeTermicas,
 * whose ENvETQ error becomes a warning on screen.
 */
#include "shipping/tfrmetiqcb.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "shipping/labels/envetq.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

namespace nvx::shipping {

namespace {

const char* const kModelosTermicos[] = {
    "ARGOX 214TT ",
    "ARGOX 214 PLUS - Cod Barras 3 Col",
    "ZEBRA TLP 2844 - Cod Barras 3 Col",
    "ZEBRA TLP 2844 - Titulo/Preço 3 Col",
    "Bematech LB-1000 - Cod Barras 3 Col",
};

// Indexed by the combo row, so a model added above needs its route at the same place here: row 3,
// Titulo/Preço, gives ZebraPreco.
const ModeloTermico kRotas[] = {ModeloTermico::ArgoxDriver, ModeloTermico::ArgoxPlus, ModeloTermico::ZebraCodBarras,
                                ModeloTermico::ZebraPreco, ModeloTermico::Bematech};

} // namespace

TFrmEtiqCB::TFrmEtiqCB(QWidget* parent) : TFrmEtiqAv(parent)
{
    setObjectName(QStringLiteral("FrmEtiqCB"));
    setWindowTitle(u8("Etiquetas Térmicas"));
    LblProcesso->setText(u8("Etiquetas Térmicas"));
    PnlModelo->setEnabled(false);
    PnlImpressora = new QFrame(PnlModelo->parentWidget());
    PnlImpressora->setObjectName(QStringLiteral("PnlImpressora"));
    auto* l = new QHBoxLayout(PnlImpressora);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("Modelo da Impressora:"), PnlImpressora);
    l->addWidget(rotulo);
    ModCB = new QComboBox(PnlImpressora);
    ModCB->setObjectName(QStringLiteral("ModCB"));
    for (const char* m : kModelosTermicos)
        ModCB->addItem(u8(m));
    ModCB->setCurrentIndex(ZebraCodBarras);
    l->addWidget(ModCB);
    // Under the base's model panel, over the list.
    auto* raiz = static_cast<QVBoxLayout*>(DBGrid1->parentWidget()->layout());
    raiz->insertWidget(raiz->indexOf(DBGrid1), PnlImpressora);
}

void TFrmEtiqCB::imprime()
{
    if (Qtde->text() == QLatin1String("0"))
        return;
    // A combo with no selection gives -1, which must not reach the kRotas lookup.
    if (ModCB->currentIndex() < 0) {
        nvx::ui::warning(QStringLiteral("Selecione o modelo antes de continuar"));
        ModCB->setFocus();
        return;
    }
    if (nvx::ui::ui().message(QStringLiteral("Atenção!"),
                              u8("Verifique se a impressora de Código de Barras\restá pronta para impressão."),
                              nvx::ui::Icon::Warning, nvx::ui::Ok | nvx::ui::Cancel)
        != nvx::ui::Ok)
        return;
    try {
        nvx::core::Ampulheta ampulheta;
        ImprimeTermicas(Produtos(), kRotas[ModCB->currentIndex()]);
    } catch (const labels::ENvETQ& erro) {
        nvx::ui::warning(erro.message());
    }
    // Reached after a caught ENvETQ too; only the cursor and the selection go back to the top.
    Itens().first();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
}

} // namespace nvx::shipping
