#include "sales/pedido/rateio.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_numeros.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/impostositem.h"
#include "sales/pedido/utilpedidos.h"

#include <cmath>

namespace nvx::sales {

namespace {

using core::DM;

double cabRateio(const char* c)
{
    return DM->AuxCtr[QString::fromLatin1(c)].asFloat();
}

struct Despesa {
    const char* item;
    const char* cabecalho;
};
constexpr Despesa kDespesas[] = {{"VFRETE", "VLFRETE"}, {"VSEG", "VLSEG"}, {"VOUTRO", "VLACESS"}};

} // namespace

void RateiaDespesas()
{
    db::DataSet& ped = DM->AuxPed;
    const double total = cabRateio("TOTALNF");
    double somas[3] = {0, 0, 0};
    for (ped.first(); !ped.eof(); ped.next()) {
        const double valor = ped[QStringLiteral("VALOR")].asFloat();
        ped.edit();
        for (int i = 0; i < 3; ++i) {
            const double despesa = cabRateio(kDespesas[i].cabecalho);
            // Without a total there is nothing to share by: the first item takes it all below.
            const double parte = despesa > 0 && total != 0 ? Bib::Arredonda(-2, valor / total * despesa) : 0.0;
            ped[QString::fromLatin1(kDespesas[i].item)] = parte;
            somas[i] += parte;
        }
        ped.post();
    }
    if (std::fabs(cabRateio("TOTALOUTROS") - (somas[0] + somas[1] + somas[2])) <= 0.01)
        return;
    ped.first();
    if (ped.eof())
        return;
    ped.edit();
    for (int i = 0; i < 3; ++i) {
        const QString campo = QString::fromLatin1(kDespesas[i].item);
        ped[campo] = Bib::Arredonda(-2, cabRateio(kDespesas[i].cabecalho) + ped[campo].asFloat() - somas[i]);
    }
    ped.post();
}

void ConfereRateioDespesas()
{
    db::DataSet& ped = DM->AuxPed;
    for (ped.first(); !ped.eof(); ped.next())
        if (ped[QStringLiteral("VFRETE")].asFloat() + ped[QStringLiteral("VSEG")].asFloat()
                + ped[QStringLiteral("VOUTRO")].asFloat()
            > 0)
            return;
    RateiaDespesas();
}

bool ValidaImpostosItens(const QString& op, const QString& uf, const QString& tpnf, const QString& serie,
                         const QString& pessoaFJ, const QString& origemNF, const QString& tipoUtilizacao,
                         const QString& cfop, bool contribuinte, bool simplesNacional, bool mostrar,
                         QString* relatorio)
{
    db::DataSet& ped = DM->AuxPed;
    const ParametrosImpostoItem p{core::contexto().vES, op, uf, tpnf, serie, pessoaFJ, origemNF, tipoUtilizacao, cfop,
                                  contribuinte, simplesNacional};
    QString erros, tipos, barras, cest;
    ped.disableControls();
    ZeraTotaisAuxCtr();
    const LeituraCFOPPedido leitura;
    for (ped.first(); !ped.eof(); ped.next()) {
        const QString nbook = ped[QStringLiteral("NBOOK")].asString().trimmed();
        const QString titulo = ped[QStringLiteral("TITULO")].asString().trimmed();
        const QString veredito = CalculaImpostosItem(QStringLiteral("AUX"), p);
        // Only an item reported reads its product type's name.
        QString* lista = veredito == QLatin1String("ERRO") ? &erros
            : veredito == QLatin1String("TPPROD")           ? &tipos
            : veredito == QLatin1String("CEST")             ? &cest
                                                            : nullptr;
        if (lista) {
            const QString tp = ped[QStringLiteral("TPPROD")].asString().trimmed();
            *lista += nbook + QLatin1Char(' ') + titulo + QStringLiteral(" - Tipo: ") + tp + QLatin1Char(' ')
                + DM->connection().scalar(QStringLiteral("select nome from tipo_produto where codigo=?"), {tp}).toString().trimmed()
                + QLatin1Char('\r');
        }
        const QString isbn = ped[QStringLiteral("ISBN")].asString().trimmed();
        if (Bib::EhCodigoISBN(isbn)) {
            const QString ean = isbn.size() == 13 ? isbn : Bib::EAN13DeISBN10(isbn);
            if (ean != ped[QStringLiteral("ISBN")].asString()) {
                ped.edit();
                ped[QStringLiteral("ISBN")] = ean;
                ped.post();
            }
        } else {
            barras += nbook + QLatin1Char(' ') + titulo + QLatin1Char('\r');
        }
        SomaItemAuxCtr();
    }
    ped.enableControls();
    const bool recusa = !erros.isEmpty() || !tipos.isEmpty() || !cest.isEmpty();
    if ((mostrar || relatorio) && (recusa || !barras.isEmpty())) {
        QString texto;
        const auto bloco = [&](const char* titulo, const QString& linhas) {
            if (!linhas.isEmpty())
                texto += QString::fromUtf8(titulo) + QStringLiteral("\n\n") + linhas + QStringLiteral("\n\n");
        };
        bloco("Itens com erro no cálculo dos impostos:", erros);
        bloco("Itens faltando informações no Tipo de Produto:", tipos);
        bloco("Itens com Código de Barra/ISBN vazio ou inválido:", barras);
        bloco("Itens com Substuição Tributária faltando CEST no Tipo de Produto:", cest);
        if (relatorio)
            *relatorio = texto;
        else
            ui::ui().message(QStringLiteral("Atenção!"), texto, ui::Icon::Error);
    }
    if (recusa)
        return false;
    if (mostrar && barras.isEmpty() && cabRateio("VLIPI") + cabRateio("VLICMSST") > 0)
        ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Novo total da Nota, com impostos: ")
                             + formatMoney(cabRateio("TOTALNF")),
                         ui::Icon::Warning);
    return true;
}

} // namespace nvx::sales
