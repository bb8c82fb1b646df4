/*
 * Rebuilds, in memory, which earlier movement item each later item of one product wrote off. The
 * four passes share one shape: sort the vector, clear the links to be rebuilt, index the items by
 * NREG and by key, then walk the list so that each item acts on the state left by those before it.
 * Write-offs go through baixaW; cancellations mark their item "0" and give back what it had
 * written off. Indexes and queues hold positions in the vector, so they are built after the sort
 * and nothing may be reordered, added or removed from then on.
 */
#include "stock/recalculo/vinculos.h"

#include <algorithm>

namespace nvx::stock {

namespace {

bool vazia(const QString& baixa)
{
    return baixa.trimmed().isEmpty();
}

// Compares exactly, without trimming, so callers trim first where padding matters. A null string
// matches "".
bool umDe(const QString& v, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (v == QLatin1String(c))
            return true;
    return false;
}

// Write-off of `v` from the earlier item `c`: a part raises its written-off quantity;
// the rest closes it with the mark.
void baixaW(ItemMovimento& c, int& v, const QString& marca)
{
    // With 10 moved and 4 written off, 6 are open: v = 5 raises it to 9 and leaves it open, v = 6
    // closes it, v = 8 closes it and leaves v = 2 for the next candidate.
    const int aberto = c.qtde - c.qtbaixa;
    if (v < aberto) {
        c.qtbaixa += v;
        v = 0;
    } else {
        v -= aberto;
        c.qtbaixa = c.qtde;
        c.baixa = marca;
    }
}

// Undoing `j` that had been written off `c`.
void desfazU(ItemMovimento& c, int& j)
{
    // With 6 written off, j = 4 leaves 2 and j = 0; j = 9 leaves 0 and j = 3 for the next item.
    // The mark goes in both cases, since an item with something given back is open again.
    if (j < c.qtbaixa) {
        c.qtbaixa -= j;
        j = 0;
    } else {
        j -= c.qtbaixa;
        c.qtbaixa = 0;
    }
    c.baixa = QString();
}

QString chave(const QString& a, const QString& b)
{
    // The separator keeps pairs such as "1","23" and "12","3" from becoming the same key.
    return a.trimmed() + QLatin1Char('\x1f') + b.trimmed();
}

// The candidates of one key in list order, from the first that may still be open.
struct Fila {
    std::vector<int> idx;
    size_t inicio = 0;
};

class Filas {
public:
    void poe(const QString& k, int i) { filas_[k].idx.push_back(i); }
    Fila* da(const QString& k)
    {
        // The pointer goes into the hash, so it is good only while no further key is added.
        auto it = filas_.find(k);
        return it == filas_.end() ? nullptr : &it.value();
    }
    void reabre(const QString& k)
    {
        // Needed after an undo: the reopened item may lie before `inicio`, where percorre would
        // not look again. Starting over costs only another pass over the closed ones.
        if (Fila* f = da(k))
            f->inicio = 0;
    }
    // Visits the candidates of `k` in order while `visita` answers true; the closed ones
    // at the head are passed for good (a reopened item resets the key).
    template <class Visita>
    void percorre(const QString& k, const std::vector<ItemMovimento>& v, Visita visita)
    {
        Fila* f = da(k);
        if (!f)
            return;
        // Only the closed run at the head is skipped. Closed items further on still reach
        // `visita`, which has to test BAIXA itself.
        while (f->inicio < f->idx.size() && !vazia(v[f->idx[f->inicio]].baixa))
            ++f->inicio;
        for (size_t p = f->inicio; p < f->idx.size(); ++p)
            if (!visita(f->idx[p]))
                return;
    }

private:
    QHash<QString, Fila> filas_;
};

QHash<qint64, int> indicePorNreg(const std::vector<ItemMovimento>& v)
{
    QHash<qint64, int> h;
    h.reserve(int(v.size()));
    // Should an NREG occur twice, the later position wins.
    for (int i = 0; i < int(v.size()); ++i)
        h.insert(v[i].nreg, i);
    return h;
}

ItemMovimento* porNreg(std::vector<ItemMovimento>& v, const QHash<qint64, int>& h, qint64 nreg)
{
    // Zero means no link. Null also comes back when the link names an item that is not in the
    // list, so callers must test the result.
    if (nreg <= 0)
        return nullptr;
    auto it = h.find(nreg);
    return it == h.end() ? nullptr : &v[it.value()];
}

// Writes `q` off the open candidates of `k` on behalf of `r`, in order, until `passou`
// says the scan went past them; the candidate on which `q` reaches 0 becomes r's link
// when it had none.
template <class Passou>
void baixaCandidatos(Filas& filas, const QString& k, std::vector<ItemMovimento>& v, ItemMovimento& r, int& q,
                     Passou passou)
{
    filas.percorre(k, v, [&](int j) {
        if (q <= 0 || passou(j))
            return false;
        ItemMovimento& c = v[j];
        if (vazia(c.baixa)) {
            // For q = 8 over candidates with 5 and 6 open, the first closes and q falls to 3; the
            // second takes 3, stays open and becomes the link. If the candidates run out before q
            // reaches 0, no link is set.
            baixaW(c, q, r.op);
            if (q == 0 && r.nregant == 0)
                r.nregant = c.nreg;
        }
        return q > 0;
    });
}

// The item a cancellation names, marked cancelled with the quantity it cancels.
ItemMovimento* cancelado(std::vector<ItemMovimento>& v, const QHash<qint64, int>& h, const ItemMovimento& r)
{
    ItemMovimento* o = porNreg(v, h, r.nregant);
    if (o) {
        o->baixa = QStringLiteral("0");
        // A cancellation carries a negative quantity: -5 is stored as 5 written off.
        o->qtbaixa = -r.qtde;
    }
    return o;
}

// The start of each item's party block in a list ordered by party.
std::vector<int> iniciosDeBloco(const std::vector<ItemMovimento>& v)
{
    std::vector<int> inicio(v.size());
    // Parties A A B B B give 0 0 2 2 2. A list not sorted by party would split a party into
    // several blocks.
    for (int i = 0; i < int(v.size()); ++i)
        inicio[i] = (i > 0 && v[i].cliforn.trimmed() == v[i - 1].cliforn.trimmed()) ? inicio[i - 1] : i;
    return inicio;
}

void ordenaPorPartido(std::vector<ItemMovimento>& v, bool comData)
{
    std::stable_sort(v.begin(), v.end(), [comData](const ItemMovimento& a, const ItemMovimento& b) {
        const QString pa = a.cliforn.trimmed(), pb = b.cliforn.trimmed();
        if (pa != pb)
            return pa < pb;
        if (comData && a.dtped != b.dtped)
            return a.dtped < b.dtped;
        if (a.nped != b.nped)
            return a.nped < b.nped;
        return a.nreg < b.nreg;
    });
}

} // namespace

// Walks the list by party and date. Returns and settlements ("7", "8", "M") first write off the
// item their stored link names, then the open candidates of their OPANT; a "0" undoes what its
// cancelled item did. PassoVinculosSql states the same choice of items in SQL, so the two must
// change together.
void VinculaFornecedores(std::vector<ItemMovimento>& v)
{
    ordenaPorPartido(v, true);
    for (ItemMovimento& i : v)
        if (!umDe(i.op, {"0", "Q", "U"})) {
            // NREGANT is kept, because the matching below starts from the stored link.
            i.baixa = QStringLiteral("");
            i.qtbaixa = 0;
        }
    const QHash<qint64, int> nregs = indicePorNreg(v);
    const std::vector<int> inicio = iniciosDeBloco(v);
    // The scans of an item stop at the first item of its party whose NREG is not below
    // its own: the running largest NREG of the block tells where that is.
    std::vector<qint64> maiorAte(v.size());
    // NREGs 3, 9, 5, 7 in one block give 3, 9, 9, 9. For the item with 7 the limit is the second
    // position: only 3 is scanned, and 5 is not reached although it is smaller. The running
    // maximum never falls within a block, which the binary search in `limite` relies on.
    for (int i = 0; i < int(v.size()); ++i)
        maiorAte[i] = (inicio[i] == i) ? v[i].nreg : std::max(maiorAte[i - 1], v[i].nreg);
    auto limite = [&](int r) {
        // The range includes r, whose own maximum is at least its NREG, so the limit is never past
        // r and an item cannot be its own candidate.
        auto it = std::partition_point(maiorAte.begin() + inicio[r], maiorAte.begin() + r + 1,
                                       [&](qint64 m) { return m < v[r].nreg; });
        return int(it - maiorAte.begin());
    };
    // A consignment "5" is also a candidate where a symbolic return "Q" is expected.
    Filas filas;
    for (int i = 0; i < int(v.size()); ++i) {
        filas.poe(chave(v[i].cliforn, v[i].op), i);
        if (v[i].op == QLatin1String("5"))
            filas.poe(chave(v[i].cliforn, QStringLiteral("Q")), i);
    }
    // A "5" stands in two queues, each with its own head, so both are reset.
    auto reabre = [&](const ItemMovimento& c) {
        filas.reabre(chave(c.cliforn, c.op));
        if (c.op == QLatin1String("5"))
            filas.reabre(chave(c.cliforn, QStringLiteral("Q")));
    };
    // Must accept the same pairs as the queues above, or an undo would miss items that a write-off
    // could reach.
    auto candidato = [](const ItemMovimento& c, const QString& opant) {
        return c.op == opant || (c.op == QLatin1String("5") && opant == QLatin1String("Q"));
    };

    for (int r = 0; r < int(v.size()); ++r) {
        ItemMovimento& R = v[r];
        if (!umDe(R.op, {"7", "8", "M", "0"}))
            continue;
        const int lim = limite(r);
        if (R.op != QLatin1String("0")) {
            int q = R.qtde;
            if (ItemMovimento* c = porNreg(v, nregs, R.nregant); c && vazia(c->baixa))
                baixaW(*c, q, R.op);
            if (q <= 0)
                continue;
            baixaCandidatos(filas, chave(R.cliforn, R.opant), v, R, q, [lim](int j) { return j >= lim; });
            continue;
        }
        ItemMovimento* o = cancelado(v, nregs, R);
        if (!o)
            continue;
        const QString opant = o->opant.trimmed();
        // Nothing to give back: "Q" items, for one, write nothing off in this pass. The cancelled
        // item just keeps its mark.
        if (opant.isEmpty() || opant == QLatin1String("P") || o->op == QLatin1String("Q"))
            continue;
        // The quantity goes back first to the item the link names, then to the party's earlier
        // items in list order until j is used up.
        int j = o->qtde;
        if (ItemMovimento* alvo = porNreg(v, nregs, o->nregant)) {
            desfazU(*alvo, j);
            reabre(*alvo);
        }
        for (int k = inicio[r]; k < lim && j > 0; ++k) {
            ItemMovimento& c = v[k];
            // Passes over items fully written off under another mark, including cancelled ones.
            // Partly written-off items carry no mark and do give back; one with nothing written
            // off leaves j as it is.
            if (!candidato(c, opant) || (c.baixa.trimmed() != o->op && c.qtbaixa >= c.qtde))
                continue;
            desfazU(c, j);
            reabre(c);
        }
    }
}

// Ordered by date across all parties, so there are no party blocks and candidates are found by key
// alone. The tests for which items are cleared and which search are repeated in SQL by
// PassoVinculosSql and must stay in step.
void VinculaClientes(std::vector<ItemMovimento>& v, const QHash<QString, QString>& clienteDoVendedor)
{
    std::stable_sort(v.begin(), v.end(), [](const ItemMovimento& a, const ItemMovimento& b) {
        if (a.dtped != b.dtped)
            return a.dtped < b.dtped;
        if (a.nped != b.nped)
            return a.nped < b.nped;
        return a.nreg < b.nreg;
    });
    for (ItemMovimento& i : v)
        if (i.op != QLatin1String("0") && i.baixa.trimmed() != QLatin1String("B")) {
            // Cancellations and items marked "B" keep their stored state; NREGANT is kept for all,
            // as the direct write-off uses it.
            i.baixa = QStringLiteral("");
            i.qtbaixa = 0;
        }
    const QHash<qint64, int> nregs = indicePorNreg(v);
    Filas filas;
    for (int i = 0; i < int(v.size()); ++i)
        filas.poe(chave(v[i].cliforn, v[i].op), i);
    // An event's items belong to the event; a credit sale's to its salesperson's
    // customer code.
    auto partido = [&](const ItemMovimento& i, QString p) {
        if (!i.cgr.trimmed().isEmpty())
            p = i.cgr;
        // Comes after the event test, so for "N" the salesperson's customer code wins over the
        // event. Without an entry in the map the party found so far stands.
        if (i.op == QLatin1String("N") || i.opant.trimmed() == QLatin1String("N")) {
            auto it = clienteDoVendedor.find(i.vendedor.trimmed());
            if (it != clienteDoVendedor.end())
                p = it.value();
        }
        return p.trimmed();
    };

    for (int r = 0; r < int(v.size()); ++r) {
        ItemMovimento& R = v[r];
        const QString opant = R.opant.trimmed();
        // These items write nothing off themselves, but they remain in the queues as candidates
        // for later ones.
        if ((R.op == QLatin1String("1") && opant.isEmpty()) || R.op == QLatin1String("T")
            || R.obs == QStringLiteral("Retorno Simbólico de Evento")
            || (umDe(R.op, {"2", "I"}) && umDe(opant, {"", "R", "O"})))
            continue;
        if (R.op != QLatin1String("0")) {
            int k = R.qtde;
            if (ItemMovimento* c = porNreg(v, nregs, R.nregant))
                baixaW(*c, k, R.op);
            if (k <= 0)
                continue;
            // The scan ends at the first candidate whose NREG is not below R's, which also keeps R
            // from writing off itself.
            baixaCandidatos(filas, chave(partido(R, R.cliforn), opant), v, R, k,
                            [&](int j) { return v[j].nreg >= R.nreg; });
            continue;
        }
        ItemMovimento* o = cancelado(v, nregs, R);
        if (!o)
            continue;
        const QString opantO = o->opant.trimmed();
        if (opantO.isEmpty())
            continue;
        int j = o->qtde;
        QString p = o->cliforn;
        // For OPANT "E" the party is read from the first six characters of the note: "000123 ABC"
        // gives "000123". An event code on the item still overrides it in `partido`.
        if (opantO == QLatin1String("E") && o->obs.trimmed().size() > 1)
            p = o->obs.trimmed().left(6);
        const QString k = chave(partido(*o, p), opantO);
        Fila* f = filas.da(k);
        if (!f)
            continue;
        // Reads the queue from its very start instead of through percorre, which would skip the
        // closed items that have to be reopened here.
        for (int idx : f->idx) {
            ItemMovimento& c = v[idx];
            if (j <= 0 || c.nreg >= R.nreg)
                break;
            if (c.baixa.trimmed() != o->op && c.qtde <= c.qtbaixa)
                continue;
            desfazU(c, j);
        }
        filas.reabre(k);
    }
}

// Three sweeps whose order matters: returns, settlements and cancellations first, then settlements
// against symbolic returns, then the symbolic returns left over against consignments still open.
int VinculaConsignacoes(std::vector<ItemMovimento>& v)
{
    ordenaPorPartido(v, false);
    for (ItemMovimento& i : v)
        if (umDe(i.op, {"5", "7", "Q", "M"})) {
            // Null, not "", so the later sweeps can tell with isNull an item this pass has not
            // marked. The old link survives in nregantLido.
            i.baixa = QString();
            i.qtbaixa = 0;
            i.nregant = 0;
        }
    const QHash<qint64, int> nregs = indicePorNreg(v);
    const std::vector<int> inicio = iniciosDeBloco(v);
    // Consignments by party and invoice, in list order.
    Filas porNota;
    for (int i = 0; i < int(v.size()); ++i)
        if (v[i].op == QLatin1String("5"))
            porNota.poe(chave(v[i].cliforn, QString::number(v[i].nfAnt)), i);
    // A settlement "M" closes with "6"; the undo below looks for the same mark.
    auto marcaDe = [](const QString& op) { return op == QLatin1String("M") ? QStringLiteral("6") : op; };
    int diretos = 0;

    for (int r = 0; r < int(v.size()); ++r) {
        ItemMovimento& R = v[r];
        const QString opant = R.opant.trimmed();
        const bool retorno = umDe(R.op, {"7", "M"});
        // The OPANT of a cancellation is the operation of the item it cancels, so cancelled
        // consignments are left alone here.
        if (!retorno && !(R.op == QLatin1String("0") && opant != QLatin1String("5")))
            continue;
        const QString w = marcaDe(R.op);
        if (retorno) {
            int m = R.qtde;
            qint64 g = 0;
            porNota.percorre(chave(R.cliforn, QString::number(R.nfAnt)), v, [&](int j) {
                if (j >= r || m <= 0)
                    return false;
                if (vazia(v[j].baixa)) {
                    baixaW(v[j], m, w);
                    // The link ends up at the last consignment written off, even when the quantity
                    // was not fully placed.
                    g = v[j].nreg;
                }
                return m > 0;
            });
            if (g > 0) {
                R.nregant = g;
            } else if (R.nregantLido > 0) {
                // No consignment of that invoice: the item it was linked to stays its
                // earlier item and is written off directly, so it does not stay open.
                R.nregant = R.nregantLido;
                // Counted only when the linked item was still open; otherwise the link is kept
                // without a write-off.
                if (ItemMovimento* c = porNreg(v, nregs, R.nregantLido); c && vazia(c->baixa)) {
                    baixaW(*c, m, w);
                    ++diretos;
                }
            }
            continue;
        }
        const int m = -R.qtde;
        ItemMovimento* c = porNreg(v, nregs, R.nregant);
        // A cancellation without a link takes the nearest earlier item of its party with the same
        // operation and exactly the cancelled quantity. A link that names no item in the list is
        // not replaced by a search.
        if (!c && R.nregant == 0)
            for (int k = r - 1; k >= inicio[r]; --k)
                if (v[k].op == opant && v[k].qtde == m) {
                    c = &v[k];
                    R.nregant = c->nreg;
                    break;
                }
        if (!c)
            continue;
        c->baixa = QStringLiteral("0");
        c->qtbaixa = m;
        const QString opantC = c->opant.trimmed();
        if (opantC.isEmpty() || c->op == QLatin1String("Q"))
            continue;
        // What the cancelled item had closed, marked with its own mark, is reopened.
        for (int k = inicio[r]; k < r; ++k) {
            ItemMovimento& x = v[k];
            if ((x.op == opantC || (x.op == QLatin1String("5") && opantC == QLatin1String("Q")))
                && x.baixa == marcaDe(c->op) && x.qtbaixa == c->qtde) {
                x.qtbaixa = 0;
                x.baixa = QString();
                // Without this a later return of the same invoice would pass over the reopened
                // consignment.
                porNota.reabre(chave(x.cliforn, QString::number(x.nfAnt)));
                break;
            }
        }
    }
    // Settlements against the symbolic returns of the same supplier and quantity.
    for (int r = 0; r < int(v.size()); ++r) {
        const ItemMovimento& mm = v[r];
        if (mm.op != QLatin1String("M") || !mm.baixa.isNull())
            continue;
        for (int k = inicio[r]; k < r; ++k) {
            ItemMovimento& q = v[k];
            // The quantities must be equal; a symbolic return is never split. Marking it "6" keeps
            // a second settlement from taking it and the next sweep from linking it again.
            if (q.op == QLatin1String("Q") && vazia(q.baixa) && q.qtde == mm.qtde) {
                q.nregant = mm.nregant;
                q.baixa = QStringLiteral("6");
                q.qtbaixa = q.qtde;
                break;
            }
        }
    }
    // Symbolic returns against the consignments of the same supplier.
    for (int r = 0; r < int(v.size()); ++r) {
        ItemMovimento& q = v[r];
        if (q.op != QLatin1String("Q") || !q.baixa.isNull())
            continue;
        bool achou = false;
        for (int k = inicio[r]; k < r; ++k) {
            ItemMovimento& c = v[k];
            if (c.op == QLatin1String("5") && vazia(c.baixa) && !c.marcado) {
                // The consignment stays open, so BAIXA cannot show it is taken; the mark keeps two
                // symbolic returns from sharing it.
                c.marcado = true;
                q.nregant = c.nreg;
                achou = true;
                break;
            }
        }
        if (!achou)
            q.nregant = q.nregantLido;
    }
    return diretos;
}

// Ordered by order number across customers, so the searches compare the customer themselves.
int VinculaExames(std::vector<ItemMovimento>& v)
{
    std::stable_sort(v.begin(), v.end(), [](const ItemMovimento& a, const ItemMovimento& b) {
        return a.nped != b.nped ? a.nped < b.nped : a.nreg < b.nreg;
    });
    auto familia = [](const QString& op) { return umDe(op.trimmed(), {"1", "3", "L"}); };
    // An item belongs here by its own operation or by the one it refers to; the links of the
    // others are not cleared.
    for (ItemMovimento& i : v)
        if (familia(i.op) || familia(i.opant)) {
            i.baixa = QString();
            i.qtbaixa = 0;
            i.nregant = 0;
        }
    const QHash<qint64, int> nregs = indicePorNreg(v);
    // Exam items by customer and invoice, in list order.
    Filas porNota;
    // Keyed by the item's own invoice, which returns and sales name in nfAnt.
    for (int i = 0; i < int(v.size()); ++i)
        if (v[i].op == QLatin1String("1"))
            porNota.poe(chave(v[i].cliforn, QString::number(v[i].nf)), i);
    int diretos = 0;

    for (int r = 0; r < int(v.size()); ++r) {
        ItemMovimento& R = v[r];
        const QString opant = R.opant.trimmed();
        if (!familia(opant))
            continue;
        if (R.op == QLatin1String("0")) {
            const int m = -R.qtde;
            ItemMovimento* c = nullptr;
            // The nearest earlier match is taken, with customer, operation, invoice and quantity
            // all equal. Failing that, the stored link decides and is counted.
            for (int k = r - 1; k >= 0 && !c; --k)
                if (v[k].cliforn.trimmed() == R.cliforn.trimmed() && v[k].op == opant && v[k].nf == R.nfAnt
                    && v[k].qtde == m)
                    c = &v[k];
            if (!c && R.nregantLido > 0) {
                c = porNreg(v, nregs, R.nregantLido);
                if (c)
                    ++diretos;
            }
            if (!c) {
                R.nregant = R.nregantLido;
                continue;
            }
            R.nregant = c->nreg;
            c->baixa = QStringLiteral("0");
            c->qtbaixa = m;
            // A cancelled "1" has nothing to give back. For "3" and "L" the linked item gets the
            // quantity back: 10 written off less 4 cancelled leaves 6, open again.
            if (umDe(c->op, {"3", "L"}))
                if (ItemMovimento* x = porNreg(v, nregs, c->nregant)) {
                    x->baixa = QString();
                    x->qtbaixa -= m;
                    porNota.reabre(chave(x->cliforn, QString::number(x->nf)));
                }
            continue;
        }
        int k = R.qtde;
        qint64 ultimo = 0;
        porNota.percorre(chave(R.cliforn, QString::number(R.nfAnt)), v, [&](int j) {
            if (j >= r || k <= 0)
                return false;
            if (vazia(v[j].baixa)) {
                baixaW(v[j], k, R.op);
                ultimo = v[j].nreg;
            }
            return k > 0;
        });
        if (ultimo > 0) {
            R.nregant = ultimo;
        } else if (R.nregantLido > 0) {
            // The stored link had been cleared above, so it is put back even when the item it
            // names is already closed.
            R.nregant = R.nregantLido;
            if (ItemMovimento* c = porNreg(v, nregs, R.nregantLido); c && vazia(c->baixa)) {
                baixaW(*c, k, R.op);
                ++diretos;
            }
        }
    }
    return diretos;
}

} // namespace nvx::stock
