#pragma once
#include "stock/recalculo/regrascontagem.h"

#include <QString>
#include <vector>

// What the fiscal inventory counts of a movement, as tables of rules beside the
// stock rebuild's counting rules: the three passes over the supplier, customer and
// branch items, the rebuild of a missing cut-off breakdown and the exam-account
// variant of the cut-off. Each table is tried in order and the first rule whose
// conditions all hold gives the effect.
namespace nvx::stock {

// One grouped summary row of an item table: the combination of the header's and the
// item's codes with the sums of the quantities.
struct ResumoItem {
    QString nbook, op, es, cliforn, bx, cgr, vendedor, obs, opant, baixa;
    int qtde = 0;
    int qtbaixa = 0;
};

// Conditions are lists of codes "a|b"; an empty one matches anything.
struct RegraInventario {
    TabelaMovimento tabela;
    const char* contaComo = ""; // the item counts as one of them: its operation, or "0" with OPANT
    const char* op = "";        // the header's own operation
    const char* opant = "";
    const char* baixa = "";
    const char* cliforn = "";   // the header party ("DP": the deposit)
    const char* obs = "";       // the header note, whole
    bool ignora = false;        // left out entirely, DISP included
    // Times the quantity, added to each column and to the holder's breakdown row.
    int disp = 0, consig = 0, exame = 0, outs = 0, detalhe = 0;
};

struct EfeitoInventario {
    bool ignorado = false;
    int disp = 0, consig = 0, exame = 0, outs = 0, detalhe = 0;
};

// The passes of a build: an entry ("E") adds to DISP and anything else subtracts,
// besides the rule's own effect, unless the rule leaves the row out.
const std::vector<RegraInventario>& RegrasPassagens();
// The cut-off breakdown rebuilt from the movements: the holders' quantities only.
const std::vector<RegraInventario>& RegrasRecriacaoCorte();
// The exam-account variant of the cut-off: the three exam rules, EXAME only.
const std::vector<RegraInventario>& RegrasContaExame();

// The effect of one summary row by `regras`; with `contaEntradaSaida` the direction
// moves DISP as in the passes.
EfeitoInventario AplicaRegras(const std::vector<RegraInventario>& regras, TabelaMovimento tabela,
                              const ResumoItem& item, bool contaEntradaSaida);

// True when the item counts as one of `codigos` ("L|N").
bool ContaComo(const ResumoItem& item, const char* codigos);

} // namespace nvx::stock
