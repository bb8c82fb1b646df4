/*
 * Fills a combo box with the configbol rows of the logged-in branch and gives the chosen row back
 * to the screen without a second query. Loading packs the six texts of a row into a list stored as
 * the item's data, and the readers unpack that list by position.
 */
#include "receivables/listasetbol.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace nvx::receivables {

namespace {
// This order is also the order of the indexes in SetBolEscolhido and of the fields of ItemSetBol,
// so the three must change together.
constexpr const char* kColunasSetBol[] = {"CODIGO", "NOME", "CONTA", "CONVENIO", "CARTEIRA", "VARIACAO"};
}

void CarregaSetBol(QComboBox* lista)
{
    lista->clear();
    db::Query setbol(&core::DM->connection());
    setbol.setSql(QStringLiteral("select codigo, nome, conta, convenio, carteira, variacao from configbol where filial=:f"
                                 " order by codigo"));
    setbol.setParam(QStringLiteral("f"), core::principal().vFilial);
    for (setbol.open(); !setbol.eof(); setbol.next()) {
        QVariantList v;
        for (const char* c : kColunasSetBol)
            v << setbol[QLatin1String(c)].asString().trimmed();
        lista->addItem(v.at(0).toString(), v);
    }
    // Qt makes the first item added to an empty combo box current, so the choice is cleared after
    // the loop.
    lista->setCurrentIndex(-1);
}

ItemSetBol SetBolEscolhido(const QComboBox* lista)
{
    const QVariantList v = lista->currentIndex() < 0 ? QVariantList() : lista->currentData().toList();
    return {v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
            v.value(3).toString(), v.value(4).toString(), v.value(5).toString()};
}

void MostraSetBol(const QComboBox* lista, QLabel* nome, QLabel* conta, QLineEdit* convenio, QLineEdit* carteira,
                  QLineEdit* variacao)
{
    const ItemSetBol s = SetBolEscolhido(lista);
    if (s.codigo.isEmpty())
        return;
    nome->setText(s.nome);
    conta->setText(QStringLiteral("Conta: ") + s.conta);
    for (const auto& [campo, valor] : {std::pair{convenio, s.convenio}, {carteira, s.carteira}, {variacao, s.variacao}})
        if (campo)
            campo->setText(valor);
}

} // namespace nvx::receivables
