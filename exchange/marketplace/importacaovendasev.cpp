#include "exchange/marketplace/importacaovendasev.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "exchange/webshop/clientesgravados.h"
#include "exchange/webshop/clientesite.h"
#include "exchange/webshop/colunassite.h"
#include "platform/db/connection.h"
#include "platform/db/journalsinmemory.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <optional>
#include <stdexcept>
#include <vector>

namespace nvx::exchange::marketplace {

namespace {

const QString kVendedorEV = QStringLiteral("EV");
const QString kFormaEV = QStringLiteral("ES");

// A group of orders is committed at once, when it holds this many orders or has held
// the salesperson's lock this long (milliseconds), whichever comes first.
constexpr int PedidosPorGrupo = 50;
constexpr int EsperaMaximaMs = 100;

// Raised by an order that failed after writing in a group run without savepoints: the
// group is undone and run again, each order under its own.
struct RefazComSavepoints {};

// The buyer of the order that starts at row `i` as the shop customer rule takes it:
// names upper-cased; a customer without a document found by the buyer's and the
// recipient's names; a recipient other than the buyer gets the parcel at the sheet's
// address. The sheet gives no phones nor e-mail.
webshop::ClienteSite clienteDaVenda(const PlanilhaEV& p, int i)
{
    webshop::ClienteSite cli;
    cli.obs = QStringLiteral("Cliente Estante Virtual");
    cli.nome = p.texto(i, "Comprador").trimmed().toUpper();
    cli.contato = p.texto(i, "Destinatário").trimmed().toUpper();
    cli.cgc = p.texto(i, "CPF/CNPJ").trimmed();
    cli.semTelefones = true;
    cli.buscaPorNomes = true;
    webshop::EnderecoSite& e = cli.endereco;
    e.endereco = p.texto(i, "Logradouro").trimmed();
    e.numero = p.texto(i, "Número").trimmed();
    e.complemento = p.texto(i, "Complemento").trimmed();
    e.bairro = p.texto(i, "Bairro").trimmed();
    e.cidade = p.texto(i, "Cidade").trimmed();
    e.cep = p.texto(i, "CEP").trimmed();
    e.uf = p.texto(i, "UF").trimmed().toUpper();
    if (cli.contato != cli.nome) {
        cli.entrega = e;
        cli.entrega.contato = cli.contato;
    }
    return cli;
}

// The six characters after `marca` in the description; empty when it is not there.
QString referencia(const QString& descricao, const QString& marca)
{
    const int i = descricao.indexOf(marca);
    return i < 0 ? QString() : descricao.mid(i + marca.size(), 6).trimmed();
}

// The server's clock held at one reading while it lives (when the program has one).
class RelogioParado {
public:
    RelogioParado() : relogio_(core::principal().fDataHoraServidor.get())
    {
        if (relogio_)
            relogio_->seguraLeitura();
    }
    ~RelogioParado()
    {
        if (relogio_)
            relogio_->soltaLeitura();
    }
    RelogioParado(const RelogioParado&) = delete;
    RelogioParado& operator=(const RelogioParado&) = delete;

private:
    core::TDataHoraServidor* relogio_;
};

// Runs `sql` (its "%1" the placeholders of a list) for `valores` in blocks of at most
// PedidosPorGrupo, each padded by repeating its last value so that one text serves
// every block, and hands each row to `linha`.
void lePorBlocos(db::Connection& c, const QString& sql, const QVariantList& valores,
                 const std::function<void(const QSqlQuery&)>& linha)
{
    for (qsizetype k = 0; k < valores.size(); k += PedidosPorGrupo) {
        QVariantList bloco = valores.mid(k, PedidosPorGrupo);
        while (bloco.size() < PedidosPorGrupo)
            bloco << bloco.back();
        QSqlQuery& q = c.select(sql.arg(db::placeholders(bloco.size())), bloco);
        while (q.next())
            linha(q);
        q.finish();
    }
}

} // namespace

struct ImportacaoVendasEV::Memoria {
    // What `livro` reads of a product, from the catalog as "l": the publisher's short
    // name, the selling and list prices.
    inline static const QString kColunasLivroEV =
        QStringLiteral("(select case when count(*) = 1 then max(e.shortn) end from editoras e where e.codigo = l.publisher), "
                       "l.sellpr, l.list from livros l");

    // A product that an item may be: its code and the price it is offered at.
    struct Candidato {
        QString nbook;
        double preco = 0;
    };
    // What an item needs of its product: the publisher's short name as ShortEditora
    // gives it (only when one row has the code), the selling and list prices.
    struct LivroEV {
        bool existe = false;
        QString shortn;
        double sellpr = 0, list = 0;
    };

    QHash<QString, std::vector<Candidato>> candidatos; // by the statement's key
    QHash<QString, LivroEV> livros;                    // by product code
    webshop::ClientesGravados clientes;
    // The customer code and the order number were taken once by the full rule in a
    // committed order, which brings each counter up to its series' highest code.
    bool serieCliente = false, seriePedido = false;
    QStringList marketplaces; // the codes whose marks a reservation clears
    QHash<QString, sales::ProdutoAPedir> aPedir; // what the to-order list reads of a product, by code case-folded

    // The products a statement finds, read once per run for the same key.
    const std::vector<Candidato>& lista(db::Connection& c, const QString& chave, const QString& sql,
                                        const QVariantList& params)
    {
        auto it = candidatos.constFind(chave);
        if (it != candidatos.constEnd())
            return *it;
        std::vector<Candidato> r;
        QSqlQuery& q = c.select(sql, params);
        while (q.next())
            r.push_back({q.value(0).toString().trimmed(), q.value(1).toDouble()});
        q.finish();
        return *candidatos.insert(chave, std::move(r));
    }

    const LivroEV& livro(db::Connection& c, const QString& nbook)
    {
        auto it = livros.constFind(nbook);
        if (it != livros.constEnd())
            return *it;
        LivroEV l;
        QSqlQuery& q = c.select(QStringLiteral("select ") + kColunasLivroEV + QStringLiteral(" where l.nbook = ?"), {nbook});
        if (q.next())
            l = {true, q.value(0).toString().trimmed(), q.value(1).toDouble(), q.value(2).toDouble()};
        q.finish();
        return *livros.insert(nbook, l);
    }

    // Read ahead for a group, in a few statements, what `lista` and `livro` would read
    // one by one for the references and product codes of its rows; texts compare as
    // the database's do.
    void leAntes(db::Connection& c, const QStringList& referencias, const QStringList& codigos)
    {
        QVariantList numeros;
        QHash<qlonglong, std::vector<Candidato>> porNumero;
        for (const QString& r : referencias)
            if (!porNumero.contains(r.toLongLong())) {
                porNumero.insert(r.toLongLong(), {});
                numeros << r.toLongLong();
            }
        QStringList produtos; // every product code the group may need of the catalog
        lePorBlocos(c, QStringLiteral("select cod_ev, nbook, preco from cad_ev where cod_ev in (%1) and nbook is not null "
                                      "order by cod_ev"),
                    numeros, [&](const QSqlQuery& q) {
                        porNumero[q.value(0).toLongLong()].push_back({q.value(1).toString().trimmed(), q.value(2).toDouble()});
                        produtos << q.value(1).toString().trimmed();
                    });
        for (const QString& r : referencias)
            candidatos.insert(QStringLiteral("R") + r, porNumero.value(r.toLongLong()));

        QHash<QString, std::vector<Candidato>> porCodigo; // by the code case-folded
        for (const QString& n : codigos)
            porCodigo.insert(n.toCaseFolded(), {});
        lePorBlocos(c, QStringLiteral("select nbook, preco from cad_ev where nbook in (%1) order by cod_ev"),
                    QVariantList(codigos.cbegin(), codigos.cend()), [&](const QSqlQuery& q) {
                        porCodigo[q.value(0).toString().toCaseFolded()].push_back(
                            {q.value(0).toString().trimmed(), q.value(1).toDouble()});
                    });
        for (const QString& n : codigos) {
            candidatos.insert(QStringLiteral("C") + n, porCodigo.value(n.toCaseFolded()));
            produtos << n;
        }

        // The catalog's rows: the products found and the codes the registry lacks.
        QVariantList faltam;
        for (const QString& n : produtos)
            if (!n.isEmpty() && !livros.contains(n) && !faltam.contains(n))
                faltam << n;
        QHash<QString, std::pair<QString, LivroEV>> catalogo; // by the code case-folded: as stored, and the row
        lePorBlocos(c, QStringLiteral("select l.nbook, ") + kColunasLivroEV + QStringLiteral(" where l.nbook in (%1)"),
                    faltam, [&](const QSqlQuery& q) {
                        catalogo.insert(q.value(0).toString().toCaseFolded(),
                                        {q.value(0).toString(), {true, q.value(1).toString().trimmed(), q.value(2).toDouble(),
                                                                 q.value(3).toDouble()}});
                    });
        // The rows the to-order list reads of the same products.
        QStringList listar;
        for (const QString& n : produtos)
            if (!n.isEmpty() && !aPedir.contains(n.toCaseFolded()) && !listar.contains(n))
                listar << n;
        aPedir.insert(sales::LeProdutosAPedir(c, listar));
        for (const QVariant& v : faltam) {
            const QString n = v.toString();
            const auto achado = catalogo.constFind(n.toCaseFolded());
            livros.insert(n, achado == catalogo.constEnd() ? LivroEV{} : achado->second);
            if (codigos.contains(n) && !candidatos.contains(QStringLiteral("LC") + n))
                candidatos.insert(QStringLiteral("LC") + n,
                                  achado == catalogo.constEnd()
                                      ? std::vector<Candidato>{}
                                      : std::vector<Candidato>{{achado->first.trimmed(), achado->second.sellpr}});
        }
    }
};

qint64 ImportacaoVendasEV::Bloco::toma(int quantos, const std::function<qint64(int)>& reserva)
{
    if (proximo > ultimo && !recusado) {
        if (const qint64 primeiro = reserva(quantos); primeiro > 0) {
            proximo = primeiro;
            ultimo = primeiro + quantos - 1;
        } else {
            recusado = true;
        }
    }
    return proximo <= ultimo ? proximo++ : 0;
}

ImportacaoVendasEV::ImportacaoVendasEV(db::Connection& c) : c_(c), m_(std::make_unique<Memoria>()) {}

ImportacaoVendasEV::~ImportacaoVendasEV() = default;

void ImportacaoVendasEV::GaranteCadastros()
{
    db::Transaction t(c_);
    c_.exec(QStringLiteral("insert into vendedor (codigo, nome, filial, ativo) values ('EV', 'ESTANTE VIRTUAL', ?, ?) "
                           "on conflict (codigo) do nothing"),
            {core::principal().vFilial, true});
    c_.exec(QStringLiteral("insert into fpg (codigo, nome, parc, tipopg, ctarec, conta, dc, prazo1, ativo, tpag, tband) "
                           "values ('ES', 'Estante Virtual', 'N', 'CC', ?, '99', 'C', 15, ?, '01', '99') "
                           "on conflict (codigo) do nothing"),
            {false, true});
    t.commit();
}

QString ImportacaoVendasEV::AchaProduto(const PlanilhaEV& p, int i)
{
    const QString descricao = p.texto(i, "Descrição");
    const QString isbn = p.texto(i, "ISBN");
    const double preco = NumeroCelula(p.valor(i, "Preço do Livro (R$)"));
    const QString codEV = referencia(descricao, QStringLiteral("Ref "));
    const QString nbook = codEV.isEmpty() ? referencia(descricao, QStringLiteral("COD ")) : QString();
    const bool temIsbn = Bib::EhCodigoISBN(isbn);
    std::vector<Memoria::Candidato> lista;
    if (!codEV.isEmpty())
        lista = m_->lista(c_, QStringLiteral("R") + codEV,
                          QStringLiteral("select nbook, preco from cad_ev where cod_ev = ? and nbook is not null order by cod_ev"),
                          {codEV.toLongLong()});
    else if (!nbook.isEmpty())
        lista = m_->lista(c_, QStringLiteral("C") + nbook,
                          QStringLiteral("select nbook, preco from cad_ev where nbook = ? order by cod_ev"), {nbook});
    else if (temIsbn)
        lista = m_->lista(c_, QStringLiteral("I") + isbn,
                          QStringLiteral("select nbook, preco from cad_ev where isbn = ? and nbook is not null order by cod_ev"),
                          {isbn});
    else
        lista = m_->lista(c_,
                          QStringLiteral("T%1\x1f%2\x1f%3")
                              .arg(p.texto(i, "Título"), p.texto(i, "Autor"), QString::number(preco, 'f', 3)),
                          QStringLiteral("select nbook, preco from cad_ev where ativo = ? and titulo = ? and autor = ? "
                                         "and abs(preco - ?) < 0.005 and nbook is not null order by cod_ev"),
                          {true, p.texto(i, "Título"), p.texto(i, "Autor"), preco});
    if (lista.empty() && !nbook.isEmpty())
        lista = m_->lista(c_, QStringLiteral("LC") + nbook, QStringLiteral("select nbook, sellpr from livros where nbook = ?"),
                          {nbook});
    else if (lista.empty() && temIsbn)
        lista = m_->lista(c_, QStringLiteral("LI") + isbn,
                          QStringLiteral("select nbook, sellpr from livros where isbn1 = ? order by nbook"), {isbn});
    // A "DUPLIC" mark of the collection is no product.
    std::erase_if(lista, [](const Memoria::Candidato& k) { return k.nbook.isEmpty() || k.nbook == QLatin1String("DUPLIC"); });
    if (lista.empty())
        return {};
    if (!nbook.isEmpty())
        return nbook;
    for (const Memoria::Candidato& k : lista) {
        if (Bib::Arredonda(-2, k.preco) == Bib::Arredonda(-2, preco))
            return k.nbook;
    }
    return lista.front().nbook;
}

bool ImportacaoVendasEV::importaPedido(const PlanilhaEV& p, int inicio, int fim, Grupo& g)
{
    const int nsite = int(NumeroCelula(p.valor(inicio, "Pedido")));
    const QString pedido = QString::number(nsite);
    const QString comprador = p.texto(inicio, "Comprador");
    const QString cgc = p.texto(inicio, "CPF/CNPJ");
    const QString filial = core::principal().vFilial;

    // Passed over before anything of it is touched: the group read the numbers already
    // stored under the salesperson's lock, and adds each order it writes.
    if (g.importados.contains(nsite))
        return false;
    const auto registra = [&g](const QString& linha) { g.log << linha; };
    // What leaves the order out is settled before anything of it is written: the buyer's
    // document, then every item.
    const webshop::ClienteSite cliente = clienteDaVenda(p, inicio);
    if (!webshop::ErroDocumentoSite(cliente).isEmpty()) {
        registra(QStringLiteral("CPF/CNPJ inválido (%1) do comprador %2: pedido %3 não importado.").arg(cgc, comprador, pedido));
        return false;
    }
    double totalItens = 0;
    std::vector<webshop::ColunasSite> itens;
    std::vector<sales::ItemReserva> reservas;
    std::vector<sales::ItemAPedir> aPedir;
    for (int i = inicio; i < fim; ++i) {
        const QString nbook = AchaProduto(p, i);
        const Memoria::LivroEV lv = nbook.isEmpty() ? Memoria::LivroEV{} : m_->livro(c_, nbook);
        if (!lv.existe) {
            registra(QStringLiteral("O item ") + p.texto(i, "ISBN") + QStringLiteral(" do pedido ") + pedido
                     + QStringLiteral(" não consta no cadastro.\rFaça a inclusão do produto para continuar."));
            return false;
        }
        const double prunit = NumeroCelula(p.valor(i, "Preço do Livro (R$)"));
        const double prlista = lv.list > 0 ? qMax(prunit, lv.sellpr) : prunit;
        itens.push_back({{QStringLiteral("NPED"), 0},
                         {QStringLiteral("FILIAL"), filial},
                         {QStringLiteral("NBOOK"), nbook},
                         {QStringLiteral("DI"), QStringLiteral("D")},
                         {QStringLiteral("QTDE"), 1},
                         {QStringLiteral("QTBAIXA"), 0},
                         {QStringLiteral("QTSEP"), 0},
                         {QStringLiteral("PRUNIT"), prunit},
                         {QStringLiteral("PRLISTA"), prlista},
                         {QStringLiteral("SHORTN"), lv.shortn.left(6)},
                         {QStringLiteral("ENV"), true},
                         {QStringLiteral("BAIXA"), QStringLiteral("R")}});
        reservas.push_back({nbook, QStringLiteral("D"), 1});
        aPedir.push_back({nbook, 1});
        totalItens += prunit;
    }

    // A write that fails leaves the order out: undone by its savepoint when the group
    // runs with them, otherwise the whole group is undone and run again with them.
    const auto falhou = [&](const QString& linha) {
        if (!g.comSavepoints)
            throw RefazComSavepoints{};
        registra(linha);
        return false;
    };
    // The order whole or not at all: under a savepoint when the group runs with them.
    std::optional<db::Transaction> t;
    if (g.comSavepoints)
        t.emplace(c_);
    // The to-order list's sums as they were before the order, for when it is undone.
    const QHash<QString, sales::FaltaAPedir> faltasAntes = g.faltas;
    // A customer written by an order rolled back is undone with it: the customers the
    // run remembers are then forgotten (read again when met).
    struct Esquece {
        Memoria& m;
        bool gravou = false, ficou = false;
        QHash<QString, sales::FaltaAPedir>& faltas;
        const QHash<QString, sales::FaltaAPedir>& antes;
        ~Esquece()
        {
            if (gravou && !ficou) {
                m.clientes = {};
                faltas = antes;
            }
        }
    } esquece{*m_, false, false, g.faltas, faltasAntes};
    // The customer code and the order number: by the full rule until an order that took
    // one so is written in a group or committed, then from a block taken for the group's
    // orders left (a group run without savepoints, which is undone whole), else by the
    // one statement that moves the counter.
    bool clientePelaRegra = false, pedidoPelaRegra = false;
    const auto novoCodigo = [&] {
        if (m_->serieCliente || g.serieCliente) {
            if (!g.comSavepoints)
                if (const qint64 codigo = g.codigos.toma(g.restantes, [&](int quantos) {
                        return Bib::CodigosClienteSeguintes(c_, quantos).toLongLong();
                    }))
                    return QString::number(codigo);
            if (const QString codigo = Bib::CodigoClienteSeguinte(c_); !codigo.isEmpty())
                return codigo;
        }
        clientePelaRegra = true;
        return Bib::ProximoCodigoCliente();
    };
    // A failed step leaves the order to be undone whole (by its savepoint, or with its
    // group): no step needs a savepoint of its own.
    webshop::GravacaoClienteSite cli;
    esquece.gravou = true;
    try {
        cli = m_->clientes.grava(c_, cliente, novoCodigo);
    } catch (const std::exception&) {
        return falhou(QStringLiteral("Ocorreu um erro ao gravar cliente ") + comprador);
    }

    const QDate data = DataCelula(p.valor(inicio, "Data de pagamento"));
    const QDateTime momento(data, QTime(0, 0));
    const double frete = NumeroCelula(p.valor(inicio, "Valor do frete (R$)"));
    int nped = 0;
    try {
        if ((m_->seriePedido || g.seriePedido) && !g.comSavepoints)
            nped = int(g.numeros.toma(g.restantes, [&](int quantos) {
                return Bib::RegistrosSeguintes(c_, QStringLiteral("CTRPED"), QStringLiteral("NPED"), quantos);
            }));
        if ((m_->seriePedido || g.seriePedido) && nped == 0)
            nped = int(Bib::RegistroSeguinte(c_, QStringLiteral("CTRPED"), QStringLiteral("NPED")));
        if (nped == 0) {
            pedidoPelaRegra = true;
            nped = int(Bib::ProximoRegistro(c_, QStringLiteral("CTRPED"), QStringLiteral("NPED")));
        }
        c_.exec(QStringLiteral("insert into ctrped (nped, filial, op, cliforn, usuario, dtped, dtautoriza, vendedor, nsite, "
                               "fpg, parc, ndocto, autoriza, vloutros, vlped, env, stsite, entrega) "
                               "values (?, ?, 'O', ?, 'SITE', ?, ?, 'EV', ?, 'ES', 1, ?, ?, ?, ?, 'P', 2, ?)"),
                {nped, filial, cli.codigo, momento, momento, nsite, pedido, pedido, frete,
                 Bib::Arredonda(-2, frete + totalItens), cli.entrega > 0 ? QVariant(cli.entrega) : QVariant()});
    } catch (const std::exception&) {
        return falhou(QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ") + comprador);
    }

    // The purchase warnings of this order reach the run's list only once it is
    // committed: an order rolled back has asked for nothing.
    QStringList avisosPedido;
    // The order's items in one statement, reserved and what they lack listed, together.
    try {
        for (webshop::ColunasSite& item : itens)
            item.front().second = nped;
        webshop::InsereLinhas(c_, QStringLiteral("ORC"), itens);
        // Without savepoints the group is written whole or not at all: its orders'
        // reservations go in together before it commits.
        if (g.comSavepoints)
            sales::AtualizaReservas(c_, reservas, m_->marketplaces);
        else
            g.reservas.insert(g.reservas.end(), reservas.begin(), reservas.end());
        // What the products lack was read for the group under the lock of their stock rows.
        avisosPedido << sales::IncluiItensAPedir(c_, QStringLiteral("O"), filial, filial, aPedir, QStringLiteral("R$"), nped,
                                                 g.faltas, m_->aPedir);
    } catch (const std::exception&) {
        return falhou(QStringLiteral("Ocorreu um erro ao gravar os itens do pedido ") + pedido);
    }

    // The payment after the items: an order left out has written none of it.
    const double valor = Bib::Arredonda(-2, NumeroCelula(p.valor(inicio, "Valor Total (R$)"))
                                                 - NumeroCelula(p.valor(inicio, "Juros (R$)")));
    sales::PagamentoSite pg;
    pg.nsite = nsite;
    pg.cliforn = cli.codigo;
    pg.valor = Currency::fromDouble(valor);
    pg.fpg = kFormaEV;
    pg.ndocto = pedido;
    pg.data = data;
    pg.nomeCliforn = cli.nome;
    sales::GravaPagamentoSite(pg);
    if (t)
        t->commit();
    esquece.ficou = true;
    g.importados.insert(nsite);
    g.gravados.push_back({pedido, comprador});
    g.serieCliente = g.serieCliente || clientePelaRegra;
    g.seriePedido = g.seriePedido || pedidoPelaRegra;
    g.avisos << avisosPedido;
    return true;
}

QSet<int> ImportacaoVendasEV::numerosImportados(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos)
{
    // The numbers padded to a fixed count by repeating the last, so that one statement
    // text serves every group.
    QVariantList numeros;
    for (const auto& pedido : pedidos)
        numeros << int(NumeroCelula(p.valor(pedido.first, "Pedido")));
    while (numeros.size() < PedidosPorGrupo)
        numeros << numeros.back();
    QSet<int> r;
    QSqlQuery& q = c_.select(
        QStringLiteral("select nsite from ctrped where vendedor = 'EV' and nsite in (%1)").arg(db::placeholders(numeros.size())),
        numeros);
    while (q.next())
        r.insert(q.value(0).toInt());
    q.finish();
    return r;
}

QStringList ImportacaoVendasEV::leProdutos(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos,
                                           const QSet<int>& importados)
{
    QStringList referencias, codigos;
    for (const auto& [inicio, fim] : pedidos)
        for (int i = inicio; i < fim; ++i) {
            const QString descricao = p.texto(i, "Descrição");
            const QString codEV = referencia(descricao, QStringLiteral("Ref "));
            const QString nbook = codEV.isEmpty() ? referencia(descricao, QStringLiteral("COD ")) : QString();
            if (!codEV.isEmpty() && !m_->candidatos.contains(QStringLiteral("R") + codEV) && !referencias.contains(codEV))
                referencias << codEV;
            else if (!nbook.isEmpty() && !m_->candidatos.contains(QStringLiteral("C") + nbook) && !codigos.contains(nbook))
                codigos << nbook;
        }
    m_->leAntes(c_, referencias, codigos);
    // Only the orders that will be written: not taken in yet, the buyer's document
    // accepted and every item found.
    QStringList produtos;
    for (const auto& [inicio, fim] : pedidos) {
        if (importados.contains(int(NumeroCelula(p.valor(inicio, "Pedido"))))
            || !webshop::ErroDocumentoSite(clienteDaVenda(p, inicio)).isEmpty())
            continue;
        QStringList doPedido;
        for (int i = inicio; i < fim; ++i) {
            const QString nbook = AchaProduto(p, i);
            if (nbook.isEmpty() || !m_->livro(c_, nbook).existe) {
                doPedido.clear();
                break;
            }
            doPedido << nbook;
        }
        produtos << doPedido;
    }
    produtos.removeDuplicates();
    return produtos;
}

bool ImportacaoVendasEV::importaGrupo(const PlanilhaEV& p, const std::vector<std::pair<int, int>>& pedidos, Grupo& g,
                                      size_t& feitos)
{
    try {
        db::Transaction t(c_);
        // Two workstations taking in one sheet meet here: the numbers are checked under
        // the lock of the salesperson's row, held until the group is committed.
        c_.exec(QStringLiteral("update vendedor set codigo = codigo where codigo = 'EV'"));
        g.importados = numerosImportados(p, pedidos);
        // The buyers of the orders still to take in looked up at once.
        std::vector<webshop::ClienteSite> compradores;
        for (const auto& pedido : pedidos)
            if (!g.importados.contains(int(NumeroCelula(p.valor(pedido.first, "Pedido")))))
                compradores.push_back(clienteDaVenda(p, pedido.first));
        m_->clientes.leAntes(c_, compradores);
        // The server's clock read once for the group's stamps; its products read ahead.
        const RelogioParado relogio;
        const QStringList produtos = leProdutos(p, pedidos, g.importados);
        // Their stock rows locked and what the to-order list needs of them read once. A
        // row another workstation holds past the lock wait has the group run again with
        // savepoints, each order then reading its own: only the orders of that product
        // are left out.
        if (!g.comSavepoints) {
            try {
                g.faltas = sales::LeFaltasAPedir(c_, core::principal().vFilial, produtos, m_->aPedir);
            } catch (const std::exception&) {
                throw RefazComSavepoints{};
            }
        }
        QElapsedTimer aberto;
        aberto.start();
        while (feitos < pedidos.size()) {
            g.restantes = int(pedidos.size() - feitos);
            const auto [inicio, fim] = pedidos[feitos++];
            try {
                if (importaPedido(p, inicio, fim, g))
                    ++g.incluidos;
            } catch (const std::exception& e) {
                if (!g.comSavepoints)
                    throw RefazComSavepoints{};
                g.log << QStringLiteral("Ocorreu um erro ao gravar Pedido ") + p.texto(inicio, "Pedido")
                             + QStringLiteral(" Cliente: ") + p.texto(inicio, "Comprador") + QStringLiteral(": ")
                             + QString::fromUtf8(e.what());
            }
            // A sale at another workstation waits for this lock no longer than this.
            if (aberto.elapsed() >= EsperaMaximaMs)
                break;
        }
        if (!g.reservas.empty()) {
            try {
                sales::AtualizaReservas(c_, g.reservas, m_->marketplaces);
            } catch (const std::exception&) {
                throw RefazComSavepoints{};
            }
        }
        // The codes and numbers of the blocks no order used go back to their counters.
        if (g.codigos.sobra() > 0)
            Bib::DevolveCodigosCliente(c_, QString::number(g.codigos.ultimo), g.codigos.sobra());
        if (g.numeros.sobra() > 0)
            Bib::DevolveRegistros(c_, QStringLiteral("CTRPED"), g.numeros.ultimo, g.numeros.sobra());
        t.commit();
        m_->serieCliente = m_->serieCliente || g.serieCliente;
        m_->seriePedido = m_->seriePedido || g.seriePedido;
    } catch (const RefazComSavepoints&) {
        // Undone by the transaction: the customers it wrote are forgotten with it.
        m_->clientes = {};
        return false;
    } catch (const std::exception& e) {
        // Nothing of the group stays: each order it had written is named.
        m_->clientes = {};
        if (feitos == 0) {
            feitos = pedidos.size();
            for (const auto& pedido : pedidos)
                g.gravados.push_back({p.texto(pedido.first, "Pedido"), p.texto(pedido.first, "Comprador")});
        }
        for (const auto& [pedido, comprador] : g.gravados)
            g.log << QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ") + comprador
                         + QStringLiteral(": ") + QString::fromUtf8(e.what());
        g.incluidos = 0;
        g.avisos.clear();
    }
    return true;
}

ImportacaoVendasEV::Resultado ImportacaoVendasEV::importa(const PlanilhaEV& p, const std::function<void(int)>& progresso,
                                                          const std::function<void(const QString&)>& registra)
{
    Resultado r;
    // The registry, the catalog and the counters as they are now.
    m_ = std::make_unique<Memoria>();
    // Each savepoint (an order's in a group run again, a statement's) journals the pages
    // it changes: kept in memory for the run.
    const db::JournalsInMemory jornais(c_);
    GaranteCadastros();
    const sales::FormasLidas formas;
    m_->marketplaces = Bib::CodigosMarketplace(c_);
    const int n = int(p.linhas.size());
    int i = 0;
    while (i < n) {
        // The next orders of the group: the rows of each, from a row "Aguardando envio"
        // on while the number stays the same; other rows are passed over.
        std::vector<std::pair<int, int>> pedidos;
        int j = i;
        while (j < n && int(pedidos.size()) < PedidosPorGrupo) {
            int fim = j + 1;
            if (p.texto(j, "Status") == QLatin1String("Aguardando envio")) {
                const QString pedido = p.texto(j, "Pedido");
                while (fim < n && p.texto(fim, "Pedido") == pedido)
                    ++fim;
                pedidos.push_back({j, fim});
            }
            j = fim;
        }
        Grupo g;
        size_t feitos = 0;
        // A group runs without savepoints; an order that fails after writing has the group
        // undone and run again, each order under its own.
        for (bool comSavepoints = false;; comSavepoints = true) {
            g = Grupo{};
            g.comSavepoints = comSavepoints;
            feitos = 0;
            if (pedidos.empty() || importaGrupo(p, pedidos, g, feitos))
                break;
        }
        // What the group did is told once it is committed (or undone).
        if (registra)
            for (const QString& linha : g.log)
                registra(linha);
        r.incluidos += g.incluidos;
        for (const QString& aviso : g.avisos)
            if (!r.avisos.contains(aviso))
                r.avisos << aviso;
        i = feitos < pedidos.size() ? pedidos[feitos].first : j;
        r.linhas = i;
        // Told between groups, no transaction open: the screen lets events run there.
        if (progresso)
            progresso(i);
    }
    return r;
}

} // namespace nvx::exchange::marketplace
