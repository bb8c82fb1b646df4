#include "stock/inventario/regrasinventario.h"


namespace nvx::stock {

namespace {

using T = TabelaMovimento;

bool umDosCodigos(QStringView valor, const char* codigos)
{
    if (!*codigos)
        return true;
    // Read in place: the passes test millions of summary rows.
    const QStringView v = valor.trimmed();
    for (const char* c = codigos;;) {
        const char* fim = c;
        while (*fim && *fim != '|')
            ++fim;
        if (v == QLatin1StringView(c, fim - c))
            return true;
        if (!*fim)
            return false;
        c = fim + 1;
    }
}

const char* const kRetornoEvento = "Retorno Simbólico de Evento";

// The note a rule names, made a text once.
QString textoObs(const char* obs)
{
    static const QString retorno = QString::fromUtf8(kRetornoEvento);
    return obs == kRetornoEvento ? retorno : QString::fromUtf8(obs);
}

bool regraInventarioAtende(const RegraInventario& r, const ResumoItem& i)
{
    return ContaComo(i, r.contaComo) && umDosCodigos(i.op, r.op) && umDosCodigos(i.opant, r.opant)
        && umDosCodigos(i.baixa, r.baixa) && umDosCodigos(i.cliforn, r.cliforn)
        && (!*r.obs || QStringView(i.obs).trimmed() == textoObs(r.obs));
}

} // namespace

bool ContaComo(const ResumoItem& item, const char* codigos)
{
    if (!*codigos)
        return true;
    const QStringView op = QStringView(item.op).trimmed();
    if (op == QLatin1String("0"))
        return umDosCodigos(item.opant, codigos);
    return umDosCodigos(op, codigos);
}

// Supplier items (kind "2", the supplier holds): symbolic returns move nothing; a
// consignment settlement leaves the shelf as it was and lowers what the supplier
// owns; a consignment brings goods the supplier owns, its return takes them back.
// Customer items (kind "1", the customer holds): future-delivery sales, invoices in
// place of coupons, symbolic exam returns and the symbolic event return move nothing;
// a sale of books the customer held on exam (or through a salesperson) leaves the
// shelf as it was and lowers what the customer holds; an exam or an event send gives
// books to hold, their return takes them back.
// Branch items: a transfer to the deposit "DP" keeps the books as the deposit's.
const std::vector<RegraInventario>& RegrasPassagens()
{
    static const std::vector<RegraInventario> regras = {
        {.tabela = T::Fornecedor, .contaComo = "Q", .ignora = true},
        {.tabela = T::Fornecedor, .contaComo = "M", .disp = -1, .consig = -1, .detalhe = -1},
        {.tabela = T::Fornecedor, .contaComo = "5", .consig = 1, .detalhe = 1},
        {.tabela = T::Fornecedor, .contaComo = "7", .consig = -1, .detalhe = -1},

        {.tabela = T::Cliente, .contaComo = "I|S|T", .ignora = true},
        {.tabela = T::Cliente, .obs = kRetornoEvento, .ignora = true},
        {.tabela = T::Cliente, .contaComo = "L|N", .disp = 1, .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .op = "2", .opant = "1|E", .disp = 1, .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .op = "0", .opant = "2", .baixa = "1|E", .disp = 1, .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .contaComo = "1|E", .exame = 1, .detalhe = 1},
        {.tabela = T::Cliente, .contaComo = "3|F", .exame = -1, .detalhe = -1},

        {.tabela = T::Filial, .contaComo = "9", .cliforn = "DP", .outs = 1},
        {.tabela = T::Filial, .contaComo = "A", .cliforn = "DP", .outs = -1},
    };
    return regras;
}

// Only the holders of the cut-off's exam and consignment quantities: exam sales
// through a salesperson and event sends are not told apart here.
const std::vector<RegraInventario>& RegrasRecriacaoCorte()
{
    static const std::vector<RegraInventario> regras = {
        {.tabela = T::Cliente, .contaComo = "I|S", .ignora = true},
        {.tabela = T::Cliente, .obs = kRetornoEvento, .ignora = true},
        {.tabela = T::Cliente, .contaComo = "1", .detalhe = 1},
        {.tabela = T::Cliente, .contaComo = "L", .detalhe = -1},
        {.tabela = T::Cliente, .op = "2", .opant = "1", .detalhe = -1},
        {.tabela = T::Cliente, .op = "0", .opant = "2", .baixa = "1", .detalhe = -1},
        {.tabela = T::Cliente, .contaComo = "3", .detalhe = -1},

        {.tabela = T::Fornecedor, .contaComo = "Q", .ignora = true},
        {.tabela = T::Fornecedor, .contaComo = "5", .detalhe = 1},
        {.tabela = T::Fornecedor, .contaComo = "M", .detalhe = -1},
        {.tabela = T::Fornecedor, .contaComo = "7", .detalhe = -1},
    };
    return regras;
}

const std::vector<RegraInventario>& RegrasContaExame()
{
    static const std::vector<RegraInventario> regras = {
        {.tabela = T::Cliente, .contaComo = "L|N", .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .op = "2", .opant = "1|E", .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .op = "0", .opant = "2", .baixa = "1|E", .exame = -1, .detalhe = -1},
        {.tabela = T::Cliente, .contaComo = "1|E", .exame = 1, .detalhe = 1},
        {.tabela = T::Cliente, .contaComo = "3|F", .exame = -1, .detalhe = -1},
    };
    return regras;
}

EfeitoInventario AplicaRegras(const std::vector<RegraInventario>& regras, TabelaMovimento tabela,
                              const ResumoItem& item, bool contaEntradaSaida)
{
    EfeitoInventario e;
    const RegraInventario* achada = nullptr;
    for (const RegraInventario& r : regras)
        if (r.tabela == tabela && regraInventarioAtende(r, item)) {
            achada = &r;
            break;
        }
    if (achada && achada->ignora) {
        e.ignorado = true;
        return e;
    }
    const int q = item.qtde;
    if (contaEntradaSaida)
        e.disp = QStringView(item.es).trimmed() == QLatin1String("E") ? q : -q;
    if (achada) {
        e.disp += achada->disp * q;
        e.consig = achada->consig * q;
        e.exame = achada->exame * q;
        e.outs = achada->outs * q;
        e.detalhe = achada->detalhe * q;
    }
    return e;
}

} // namespace nvx::stock
