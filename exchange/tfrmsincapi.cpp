/*
 * Asks the suppliers of FFEXT for the stock of a title and answers small lookups of suppliers and
 * postal codes. MostrarEstFFExt queries each supplier through Pesq_Estoque_BDExt with a shorter
 * time limit and no repetition. Both are members read by the request code, so they are put back on
 * the normal and on the exception path.
 */
#include "exchange/tfrmsincapi.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/installsettings.h"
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

// Defined here because the unique_ptr members need their complete types to be destroyed, and the
// header only declares them.
TFrmSincAPI::~TFrmSincAPI() = default;

int TFrmSincAPI::ConexoesFFExt() const
{
    return cliente_->conexoesAbertas();
}

QString TFrmSincAPI::MostrarEstFFExt(const QString& isbn)
{
    core::Ampulheta ampulheta;
    db::Query& ffext = core::DM->FFExt;
    if (!ffext.active())
        ffext.open();
    // The rows are copied first because a query may close and reopen this dataset when it renews a
    // token, which would lose the position of a live loop.
    QList<QPair<QString, QString>> fornecedores; // code and name, in priority order
    for (ffext.first(); !ffext.eof(); ffext.next())
        fornecedores.append({ffext[QStringLiteral("CODIGO")].asString().trimmed(), ffext[QStringLiteral("NOME")].asString().trimmed()});
    // A title on the screen waits for no supplier longer than the setting, asked once.
    bool ok = false;
    long segundos = installSettings().value(QStringLiteral("Fornecedores/TempoConsulta")).toLong(&ok);
    // A missing, non-numeric, zero or negative setting gives 10 seconds; "25" gives a limit of
    // 25000 ms.
    if (!ok || segundos <= 0)
        segundos = 10;
    const long prazoAntes = prazoMs_;
    const bool repeticaoAntes = semRepeticao_;
    prazoMs_ = segundos * 1000;
    semRepeticao_ = true;
    QString texto;
    try {
        for (const auto& [codigo, nome] : fornecedores) {
            // On the supplier's row, so that a lost request is logged under its code.
            if (!ffext.active())
                ffext.open();
            ffext.locate(QStringLiteral("CODIGO"), codigo);
            const int estoque = Pesq_Estoque_BDExt(nome, isbn);
            texto += QLatin1Char(' ') + nome
                     + (estoque < 0 ? u8(": Não consultado") : QStringLiteral(": ") + QString::number(estoque));
        }
    } catch (...) {
        prazoMs_ = prazoAntes;
        semRepeticao_ = repeticaoAntes;
        throw;
    }
    prazoMs_ = prazoAntes;
    semRepeticao_ = repeticaoAntes;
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
    // Copied even when nothing was found, so the address of an earlier search does not linger.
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
