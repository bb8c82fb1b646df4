/*
 * Creates the title and value labels of an instalment and fills them from a dataset's current row.
 * The creator must run first, as the filling writes through the label pointers it stores.
 */
#include "cash/rotulosparcela.h"
#include "core/forms/componentes.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"

#include <QLabel>

namespace nvx::cash {

RotulosParcela CriaRotulosParcela(QWidget* pai, const char* tituloData, const char* tituloNF,
                                  const std::function<void(QLabel* titulo, QLabel* valor)>& coloca)
{
    RotulosParcela r;
    // Pairs the address of each field with its label name and title, so that one loop can both
    // create the label and store it.
    const std::pair<QLabel**, std::pair<const char*, const char*>> rotulos[] = {
        {&r.Fpg, {"LblFpg", "Tipo Pagto:"}},   {&r.Data, {"LblData", tituloData}},
        {&r.Valor, {"LblValor", "Valor:"}},    {&r.Desconto, {"LblDesconto", "Desconto:"}},
        {&r.NF, {"LblNFFin", tituloNF}},
    };
    for (const auto& [campo, textos] : rotulos) {
        *campo = core::CriaRotulo(pai, textos.first, "");
        // The value label exists before this call, so the callback can lay out title and value
        // together.
        coloca(core::CriaRotulo(pai, "", textos.second), *campo);
    }
    return r;
}

void RotulosParcela::mostra(db::DataSet* fin) const
{
    // A closed dataset counts as empty too, so labels left from an earlier row are blanked.
    const bool tem = fin && fin->active() && !fin->isEmpty();
    const auto texto = [&](const char* campo) { return tem ? (*fin)[QString::fromLatin1(campo)].asString().trimmed() : QString(); };
    const auto dinheiro = [&](const char* campo) {
        return tem ? formatMoney((*fin)[QString::fromLatin1(campo)].asFloat(), 2) : QString();
    };
    Fpg->setText(texto("FPG"));
    Data->setText(tem ? (*fin)[QStringLiteral("DTVENCTO")].asDate().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Valor->setText(dinheiro("VLVENCTO"));
    Desconto->setText(dinheiro("VLDESC"));
    NF->setText(texto("NF"));
}

} // namespace nvx::cash
