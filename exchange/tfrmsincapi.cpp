#include "exchange/tfrmsincapi.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/net/httpsclient.h"

#include <QCoreApplication>

namespace nvx::exchange {

TFrmSincAPI* FrmSincAPI = nullptr;

TFrmSincAPI::TFrmSincAPI() : Resposta(std::make_unique<net::RespostaHttp>()), cliente_(std::make_unique<net::HttpsClient>())
{
    // A supplier takes up to 60 s to answer: the window keeps painting meanwhile.
    cliente_->setEspera([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

TFrmSincAPI::~TFrmSincAPI() = default;

QString TFrmSincAPI::MostrarEstFFExt(const QString& isbn)
{
    db::Query& ffext = core::DM->FFExt;
    if (!ffext.active())
        ffext.open();
    QStringList nomes;
    for (ffext.first(); !ffext.eof(); ffext.next())
        nomes << ffext[QStringLiteral("NOME")].asString().trimmed();
    QString texto;
    for (const QString& nome : nomes) {
        const int estoque = Pesq_Estoque_BDExt(nome, isbn);
        texto += QLatin1Char(' ') + nome + (estoque < 0 ? u8(": Não consultado") : QStringLiteral(": ") + QString::number(estoque));
    }
    return texto;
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
