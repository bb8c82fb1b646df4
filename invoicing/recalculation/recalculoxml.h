#pragma once
#include <QString>
#include <functional>

// One incoming note's item taxes and totals rewritten from its NF-e XML file.
namespace nvx::db {
class Connection;
}
namespace nvx::nfe {
class TNFe;
}

namespace nvx::invoicing {

struct NotaEncontradaXML {
    int nped = 0;          // NFISCAL.NPED
    QString descricao;     // "NF: " + number, date, value, party
};

// Loads the file through the issuing service's component; accepts it only when its
// signature verifies and its protocol key equals its own; then finds the note
// received from a third party whose XML is that key. Empty on success, otherwise the
// refusal ("Arquivo XML Inválido…", "Nota fiscal não encontrada").
QString ProcuraNotaDoXML(db::Connection& c, const QString& arquivo, NotaEncontradaXML& nota);

// In one transaction: the items of the note `nped` (in NREG order) take the taxes of
// the document's items, each XML item spread pro rata over the rows its quantity
// covers, and the note's header and the note the document's totals. `progresso`
// is told after each XML item (position from 1, item count). Raises on a failure,
// with nothing of the note changed.
void AplicaXMLNaNota(db::Connection& c, const nfe::TNFe& d, int nped,
                     const std::function<void(int, int)>& progresso = {});

// ProcuraNotaDoXML's checks again on the file, then AplicaXMLNaNota.
void RecalculaNotaDoXML(db::Connection& c, const QString& arquivo, int nped,
                        const std::function<void(int, int)>& progresso = {});

} // namespace nvx::invoicing
