#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

// Linking customers to collection agents, without screen: spreading the marked
// customers over the active agents in turn, and saving the links whole.
namespace nvx::receivables {

// The agents each marked row gets, walking the rows in their order and the agents from
// the first, starting over after the last; an unmarked row keeps `atual` and uses no
// agent. Empty when there is no agent (the caller refuses then).
std::vector<QString> DistribuiAtendentes(const std::vector<bool>& marcadas, const std::vector<QString>& atual,
                                         const QStringList& atendentes);

// One listed row: the customer, the agent it had when read and the agent it has now.
struct VinculoCliente {
    QString codigo, lido, novo;
};

// Saves the links of the rows in one transaction. A customer listed more than once
// takes the agent of its last row that has one; a row without agent writes nothing
// (saving never removes a link). Each link is written only while the customer's
// agent is still the one read; answers how many customers another workstation
// changed meanwhile, which are left alone. Raises on failure, nothing written.
int GravaVinculos(db::Connection& c, const std::vector<VinculoCliente>& linhas);

} // namespace nvx::receivables
