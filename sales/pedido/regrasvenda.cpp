#include "sales/pedido/regrasvenda.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

namespace nvx::sales {

namespace {

using core::DM;

double real(db::DataSet& ds, const char* coluna)
{
    if (!ds.active() || ds.isEmpty())
        return 0;
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? f->asFloat() : 0;
}

// The standard discount of the party on CF when it is the registered customer `cliente`.
double descontoPadrao(const QString& cliente)
{
    if (cliente.isEmpty() || cliente == QLatin1String("000001"))
        return 0;
    return real(DM->CF, "DESCN");
}

} // namespace

void AbreDescontosCliente(const QString& cliente)
{
    for (db::Query* q : {&DM->CFDesc, &DM->CFLV}) {
        q->close();
        q->setParam(QStringLiteral("cliforn"), cliente);
        q->open();
    }
}

bool UsuarioAdministrador()
{
    return core::DireitoUsuario("ADMIN");
}

std::optional<double> DescontoCliente(const QString& cliente, const QString& nbook, double descCliProduto,
                                      const QString& editora)
{
    const double padrao = descontoPadrao(cliente);
    if (padrao <= 0)
        return std::nullopt;
    if (DM->CFLV.active() && DM->CFLV.locate(QStringLiteral("NBOOK"), nbook))
        return DM->CFLV[QStringLiteral("DESCCF")].asFloat();
    if (descCliProduto > 0)
        return descCliProduto;
    if (DM->CFDesc.active() && DM->CFDesc.locate(QStringLiteral("FORNEC"), editora))
        return DM->CFDesc[QStringLiteral("DESCCF")].asFloat();
    if (Bib::AchaFornecedor(editora) && DM->Fornec[QStringLiteral("DESCCLI")].asFloat() > 0)
        return DM->Fornec[QStringLiteral("DESCCLI")].asFloat();
    return padrao;
}

double DescontoMaximo(const QString& cliente)
{
    const double maximo = real(DM->Empr, "DESCMAX");
    if (maximo <= 0 || UsuarioAdministrador() || descontoPadrao(cliente) > 0)
        return 0;
    return maximo;
}

double CustoMargem(double prcusto, double lista, double desconto, double descontoEditora)
{
    if (prcusto > 0)
        return prcusto;
    if (desconto > 0)
        return lista * (1 - desconto / 100);
    if (descontoEditora > 0)
        return lista * (1 - descontoEditora / 100);
    return 0;
}

double MargemMinima()
{
    return real(DM->Base, "MARGEM");
}

bool AbaixoDaMargem(double prunit, double custo, double margemMinima)
{
    if (custo <= 0 || margemMinima <= 0)
        return false;
    const double margem = prunit / custo;
    return margem > 0 && margem < margemMinima;
}

bool AceitaAbaixoDaMargem()
{
    if (UsuarioAdministrador())
        return nvx::ui::ui().message(QStringLiteral("Atenção!"),
                                     QStringLiteral("Desconto acima da margem permitida. Continuar?"),
                                     nvx::ui::Icon::Error, nvx::ui::Yes | nvx::ui::No)
               == nvx::ui::Yes;
    nvx::ui::error(QStringLiteral("Desconto acima da margem permitida"));
    return false;
}

} // namespace nvx::sales
