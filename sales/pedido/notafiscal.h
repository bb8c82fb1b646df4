#pragma once
#include <QDateTime>
#include <QString>

// The invoice row (NFISCAL, one per operation) of the operation contexto().vNPED,
// the document number stamped on the operation's rows and the tax authority's
// answer kept.
namespace nvx::sales {

// Writes the invoice row of the operation from the order buffers: the row is created
// when missing and then updated, under its lock, so two calls never leave two rows.
// An empty `cfop` takes the first item's and the nature is worked out again for the
// free-trade zone. `status` above 0 is stored; 0 leaves it. Raises on failure.
void GravaNFiscal(const QString& op, QString cfop, QString natOp, const QString& arquivoXML, const QString& xml,
                  const QString& uf, const QString& pessoaFJ, const QString& obs1, const QString& obs2,
                  const QDateTime& dtEmissao, bool nossaNF, int status);

// In one transaction: the invoice row, the number, series and type on CTR, on the
// operation's cash rows (the payment rows' descriptions end with the document label
// and number, once) and on its receivables (described by label, number and party),
// then the series' print lock released. True with `etapa` empty. On failure nothing
// is kept, the number is given back while it is still the series' last and this
// workstation holds it, `etapa` names the failed step and, with `mostrar`, the
// warning "Inclusão da Nota Fiscal" says so.
bool GravaNumeroNF(const QString& op, const QString& tpnf, const QString& nf, const QString& serie,
                   const QString& cfop, const QString& natOp, const QString& arquivoXML, const QString& chaveNFe,
                   const QString& uf, const QString& pessoaFJ, const QString& documento, const QString& obs1,
                   const QString& obs2, bool mostrar, const QDateTime& dtEmissao, int status, QString& etapa);

// How the operation's cash credit rows are described when numbered: their own text
// with the document suffix, or "Pgto " + the row's payment form name + the document
// label and number (the event batch's rows).
enum class DescricaoPagamentoNF { ComDocumento, PagamentoDaForma };

// The steps of GravaNumeroNF in a transaction of their own, or a savepoint of the
// caller's (the follow-up step of a posting): raises on failure with `etapa` naming
// the step, gives nothing back and shows nothing, so that the caller's rollback
// undoes the operation with it.
void GravaNumeroNFNaOperacao(const QString& op, const QString& tpnf, const QString& nf, const QString& serie,
                             const QString& cfop, const QString& natOp, const QString& arquivoXML,
                             const QString& chaveNFe, const QString& uf, const QString& pessoaFJ,
                             const QString& documento, const QString& obs1, const QString& obs2,
                             const QDateTime& dtEmissao, int status, QString& etapa,
                             DescricaoPagamentoNF credito = DescricaoPagamentoNF::ComDocumento);

// Keeps the answer of the tax authority for the invoice row of `nped` (nothing when
// there is none): the file name, the server's dates and the status by the verdict
// ("Autorizada" or a refusal, stored with its message).
void GravaRetornoNFe(const QString& nped, const QString& arquivoXML, const QString& msgRetorno,
                     const QString& situacao);

// The payment row's description with the document suffix (" NFE 123"): an earlier
// suffix of the same label is replaced, and the text cut so that it fits in 70.
QString DescricaoComDocumento(const QString& descricao, const QString& documento, const QString& nf);

} // namespace nvx::sales
