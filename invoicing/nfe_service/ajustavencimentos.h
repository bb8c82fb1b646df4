#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace nvx::db {
class DataSet;
}

// The due dates of a sale's payment rows that the fiscal document may not carry in
// the past: rows due on the server's date or earlier move to the next day, before the
// order is posted, so that receivables and document carry the same dates. What was
// moved is kept, to be put back when the document could not be built.
namespace nvx::invoicing {

struct VencimentoMovido {
    QString tipo;
    QString ndocto;
    double valor = 0;
    QDateTime antes;
    QDateTime depois;
};

class VencimentosAjustados {
public:
    bool vazio() const { return movidos_.empty(); }
    const std::vector<VencimentoMovido>& movidos() const { return movidos_; }

private:
    friend VencimentosAjustados AjustaVencimentosNFe(db::DataSet&, const QDate&);
    std::vector<VencimentoMovido> movidos_;
};

// Moves every row of `pagamentos` (the order's AxPgto) whose DATA is `hoje` or
// earlier to `hoje` + 1 and posts it; a closed dataset moves nothing.
VencimentosAjustados AjustaVencimentosNFe(db::DataSet& pagamentos, const QDate& hoje);
// The same by the server's date.
VencimentosAjustados AjustaVencimentosNFe(db::DataSet& pagamentos);

// Puts the moved rows back on their earlier dates.
void DesfazVencimentosNFe(db::DataSet& pagamentos, const VencimentosAjustados& ajuste);

// True for an answer of CriarXML that is an error text ("Erro..."), not a path.
bool RespostaDeErro(const QString& resposta);

// Puts the rows back when `resposta` of CriarXML is an error text; answers it unchanged.
const QString& DesfazVencimentosSeErro(db::DataSet& pagamentos, const VencimentosAjustados& ajuste,
                                       const QString& resposta);

} // namespace nvx::invoicing
