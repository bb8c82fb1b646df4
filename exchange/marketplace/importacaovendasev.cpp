#include "exchange/marketplace/importacaovendasev.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "exchange/webshop/clientesgravados.h"
#include "exchange/webshop/clientesite.h"
#include "exchange/webshop/colunassite.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace nvx::exchange::marketplace {

namespace {

const QString kVendedorEV = QStringLiteral("EV");
const QString kFormaEV = QStringLiteral("ES");

// An order's item not found: the order is left out with this line.
struct ItemNaoEncontrado : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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

} // namespace

struct ImportacaoVendasEV::Memoria {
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
    // Customers were written in an order not (yet) committed: what `clientes` holds
    // may be undone, so it is forgotten unless that order commits.
    bool clientesPendentes = false;
    // The customer code and the order number were taken once by the full rule in a
    // committed order, which brings each counter up to its series' highest code.
    bool serieCliente = false, seriePedido = false;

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
        QSqlQuery& q = c.select(QStringLiteral("select (select case when count(*) = 1 then max(e.shortn) end from editoras e "
                                               "where e.codigo = l.publisher), l.sellpr, l.list from livros l where l.nbook = ?"),
                                {nbook});
        if (q.next())
            l = {true, q.value(0).toString().trimmed(), q.value(1).toDouble(), q.value(2).toDouble()};
        q.finish();
        return *livros.insert(nbook, l);
    }
};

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

bool ImportacaoVendasEV::importaPedido(const PlanilhaEV& p, int inicio, int fim,
                                       const std::function<void(const QString&)>& registra, QStringList& avisos)
{
    const int nsite = int(NumeroCelula(p.valor(inicio, "Pedido")));
    const QString pedido = QString::number(nsite);
    const QString comprador = p.texto(inicio, "Comprador");
    const QString cgc = p.texto(inicio, "CPF/CNPJ");
    const QString filial = core::principal().vFilial;

    db::Transaction t(c_);
    // Two workstations taking in one sheet meet here: the number is checked under the
    // lock of the salesperson's row, held until this order is committed.
    c_.exec(QStringLiteral("update vendedor set codigo = codigo where codigo = 'EV'"));
    if (c_.scalar(QStringLiteral("select count(*) from ctrped where nsite = ? and vendedor = 'EV'"), {nsite}).toInt() > 0)
        return false;
    // The customer code and the order number: by the full rule until an order that took
    // one so is committed, then by the one statement that moves the counter.
    bool clientePelaRegra = false, pedidoPelaRegra = false;
    const auto novoCodigo = [&] {
        if (m_->serieCliente)
            if (const QString codigo = Bib::CodigoClienteSeguinte(c_); !codigo.isEmpty())
                return codigo;
        clientePelaRegra = true;
        return Bib::ProximoCodigoCliente();
    };
    // A failed step leaves the order's transaction to be rolled back whole: no step
    // needs a savepoint of its own.
    webshop::GravacaoClienteSite cli;
    m_->clientesPendentes = true;
    try {
        cli = m_->clientes.grava(c_, clienteDaVenda(p, inicio), novoCodigo);
    } catch (const std::invalid_argument&) {
        registra(QStringLiteral("CPF/CNPJ inválido (%1) do comprador %2: pedido %3 não importado.").arg(cgc, comprador, pedido));
        return false;
    } catch (const std::exception&) {
        registra(QStringLiteral("Ocorreu um erro ao gravar cliente ") + comprador);
        return false;
    }

    // Every item found before the order is written: one missing leaves the order out.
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

    const QDate data = DataCelula(p.valor(inicio, "Data de pagamento"));
    const QDateTime momento(data, QTime(0, 0));
    const double frete = NumeroCelula(p.valor(inicio, "Valor do frete (R$)"));
    int nped = 0;
    try {
        if (m_->seriePedido)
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
        registra(QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ") + comprador);
        return false;
    }

    // The purchase warnings of this order reach the run's list only once it is
    // committed: an order rolled back has asked for nothing.
    QStringList avisosPedido;
    // The order's items in one statement, reserved and what they lack listed, together.
    try {
        for (webshop::ColunasSite& item : itens)
            item.front().second = nped;
        webshop::InsereLinhas(c_, QStringLiteral("ORC"), itens);
        sales::AtualizaReservas(c_, reservas);
        avisosPedido << sales::IncluiItensAPedir(c_, QStringLiteral("O"), filial, filial, aPedir, QStringLiteral("R$"), nped);
    } catch (const std::exception&) {
        registra(QStringLiteral("Ocorreu um erro ao gravar os itens do pedido ") + pedido);
        return false;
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
    sales::GravaPagamentoSite(pg);
    t.commit();
    m_->clientesPendentes = false;
    m_->serieCliente = m_->serieCliente || clientePelaRegra;
    m_->seriePedido = m_->seriePedido || pedidoPelaRegra;
    for (const QString& aviso : avisosPedido)
        if (!avisos.contains(aviso))
            avisos << aviso;
    return true;
}

ImportacaoVendasEV::Resultado ImportacaoVendasEV::importa(const PlanilhaEV& p, const std::function<void(int)>& progresso,
                                                          const std::function<void(const QString&)>& registra)
{
    Resultado r;
    // The registry, the catalog and the counters as they are now.
    m_ = std::make_unique<Memoria>();
    GaranteCadastros();
    const int n = int(p.linhas.size());
    int i = 0;
    while (i < n) {
        int fim = i + 1;
        if (p.texto(i, "Status") == QLatin1String("Aguardando envio")) {
            const QString pedido = p.texto(i, "Pedido");
            while (fim < n && p.texto(fim, "Pedido") == pedido)
                ++fim;
            try {
                if (importaPedido(p, i, fim, registra, r.avisos))
                    ++r.incluidos;
            } catch (const std::exception& e) {
                registra(QStringLiteral("Ocorreu um erro ao gravar Pedido ") + pedido + QStringLiteral(" Cliente: ")
                         + p.texto(i, "Comprador") + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            // An order rolled back may have undone customers the run had written.
            if (m_->clientesPendentes) {
                m_->clientes = {};
                m_->clientesPendentes = false;
            }
        }
        i = fim;
        r.linhas = i;
        if (progresso)
            progresso(i);
    }
    return r;
}

} // namespace nvx::exchange::marketplace
