#include "invoicing/nfe_service/ajustavencimentos.h"

#include "core/sistema/principal.h"
#include "platform/db/dataset.h"

namespace nvx::invoicing {

namespace {

const QString DATA = QStringLiteral("DATA");

// The buffer walked in the order its rows came in, so that a date moved never moves
// its row under the walk; the ordering it had is given back after.
class OrdemDeChegada {
public:
    explicit OrdemDeChegada(db::DataSet& ds) : ds_(ds), ordem_(ds.indexFieldNames()) { ds_.setIndexFieldNames({}); }
    ~OrdemDeChegada() { ds_.setIndexFieldNames(ordem_); }

private:
    db::DataSet& ds_;
    QString ordem_;
};

} // namespace

VencimentosAjustados AjustaVencimentosNFe(db::DataSet& pg, const QDate& hoje)
{
    VencimentosAjustados ajuste;
    if (!pg.active())
        return ajuste;
    const QDateTime amanha(hoje.addDays(1), QTime(0, 0));
    const OrdemDeChegada ordem(pg);
    for (pg.first(); !pg.eof(); pg.next()) {
        const QDateTime antes = pg[DATA].asDateTime();
        if (pg[DATA].isNull() || antes.date() > hoje)
            continue;
        pg.edit();
        pg[DATA] = amanha;
        pg.post();
        ajuste.movidos_.push_back({pg[QStringLiteral("TIPO")].asString(), pg[QStringLiteral("NDOCTO")].asString(),
                                   pg[QStringLiteral("VALOR")].asFloat(), antes, amanha});
    }
    pg.first();
    return ajuste;
}

VencimentosAjustados AjustaVencimentosNFe(db::DataSet& pagamentos)
{
    return AjustaVencimentosNFe(pagamentos, core::agoraServidor().date());
}

void DesfazVencimentosNFe(db::DataSet& pg, const VencimentosAjustados& ajuste)
{
    if (!pg.active() || ajuste.vazio())
        return;
    // Each moved row is found again by what identifies it in the buffer, whatever
    // order the buffer was sorted in meanwhile; a row is put back once.
    std::vector<bool> feito(ajuste.movidos().size(), false);
    const OrdemDeChegada ordem(pg);
    for (pg.first(); !pg.eof(); pg.next()) {
        for (std::size_t i = 0; i < ajuste.movidos().size(); ++i) {
            const VencimentoMovido& m = ajuste.movidos()[i];
            if (feito[i] || pg[QStringLiteral("TIPO")].asString() != m.tipo
                || pg[QStringLiteral("NDOCTO")].asString() != m.ndocto
                || qAbs(pg[QStringLiteral("VALOR")].asFloat() - m.valor) > 0.00005 || pg[DATA].asDateTime() != m.depois)
                continue;
            pg.edit();
            pg[DATA] = m.antes;
            pg.post();
            feito[i] = true;
            break;
        }
    }
    pg.first();
}

bool RespostaDeErro(const QString& resposta)
{
    return resposta.left(4) == QLatin1String("Erro");
}

const QString& DesfazVencimentosSeErro(db::DataSet& pagamentos, const VencimentosAjustados& ajuste,
                                       const QString& resposta)
{
    if (RespostaDeErro(resposta))
        DesfazVencimentosNFe(pagamentos, ajuste);
    return resposta;
}

} // namespace nvx::invoicing
