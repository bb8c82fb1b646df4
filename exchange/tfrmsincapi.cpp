#include "exchange/tfrmsincapi.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

namespace nvx::exchange {

TFrmSincAPI* FrmSincAPI = nullptr;

QString TFrmSincAPI::MostrarEstFFExt(const QString&)
{
    return QString();
}

void TFrmSincAPI::Limpa_SincEstoque(const QString& nbook, const QString& filial)
{
    Bib::LimpaMarketplacesEstoque(nbook, filial);
}

bool TFrmSincAPI::FornecedorOnLine(const QString& codigo)
{
    db::Query& ffext = core::DM->FFExt;
    if (!ffext.active())
        ffext.open();
    return !codigo.trimmed().isEmpty() && ffext.locate(QStringLiteral("CODIGO"), codigo.trimmed());
}

bool TFrmSincAPI::Checar_Estoque_API(const QString&, const QString&)
{
    return false;
}

int TFrmSincAPI::Estoque_FFExt(const QString&, const QString&)
{
    return -1;
}

int TFrmSincAPI::Pesq_Estoque_BDExt(const QString&, const QString&)
{
    return -1;
}

bool TFrmSincAPI::BuscaCEP(const QString& cep)
{
    EnderecoCEP e;
    const bool achou = exchange::BuscaCEP(core::DM->connection(), cep, e);
    Endereco = e.Endereco;
    Complemento = e.Complemento;
    Bairro = e.Bairro;
    Cidade = e.Cidade;
    UF = e.UF;
    DDD = e.DDD;
    CodMUN = e.CodMUN;
    return achou;
}

} // namespace nvx::exchange
