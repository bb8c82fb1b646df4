/*
 * Imports the web shop's numbered order files into the database, each file in one transaction. The
 * outer loop picks the next file and reads its bytes; the per-file function parses them, checks
 * the number against the branch's SNV counter, runs the importer and advances the counter before
 * committing. The importer stores suppliers and products first, then reads the products and
 * reserves order numbers in bulk, writes each order with its customer, items, payment and
 * reservations, and applies status lines last. Failures travel as exceptions up to the per-file
 * function, which turns them into a result with a message.
 */
#include "exchange/webshop/importacaopedidos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_sql.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/catalog_data/importacaocatalogo.h"
#include "exchange/webshop/arquivopedidos.h"
#include "exchange/webshop/clientesgravados.h"
#include "exchange/webshop/colunassite.h"
#include "exchange/webshop/statussite.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/pagamentosite.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/reserva.h"
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <stdexcept>

using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

// Starts with a line break because it is appended to the end of other messages.
const QString kSuporteSite = QStringLiteral("\rEntre em contato com o suporte do Site");
const QString kTituloItens = QStringLiteral("Integração de Pedidos do Site");

// A fault that ends the file: nothing of it is kept.
struct FalhaSite {
    explicit FalhaSite(QString m, bool a = false, QString t = QString())
        : mensagem(std::move(m)), aborta(a), titulo(std::move(t))
    {
    }
    QString mensagem;
    // True ends the file as Abortado, which makes ImportaDados answer not ok even when earlier
    // files went in; false ends it as Recusado, where earlier files still count.
    bool aborta;
    QString titulo;
};

QString nomeSnv(int n)
{
    return QStringLiteral("SNV%1.TXT").arg(n);
}

// The payment of the last order with a goods value, taken by continuation orders.
struct PagamentoSalvo {
    // A filled `autoriza` is what makes an order count as authorised, so a continuation order that
    // takes this record also takes the authorised state of the order before it.
    QString fpg, ndocto, complemento, validade, autoriza;
    int parc = 0;
};

// A product as the items of the file need it.
struct ProdutoSite {
    QString nbook, di, moeda, publisher;
    double sellpr = 0, lista = 0;
};

// One instance serves one file. It keeps references to the connection, the parsed file and the
// progress callback, so all three must outlive it, and it never commits: the caller's transaction
// decides whether the work stays. The fields about the customer hold the block being stored, so
// the steps of a block must run in order.
class ImportadorSite {
public:
    // The distributor case is settled here once for the file; it later changes the salesperson,
    // the handling of customers and the pricing of items.
    ImportadorSite(db::Connection& c, const ArquivoPedidos& a, int numero, const ProgressoSite& p)
        : c_(c), a_(a), numero_(numero), progresso_(p), filial_(principal().vFilial),
          distribuidor_(Bib::CodigoBase() == QLatin1String("3088")), data_(a.data)
    {
    }

    // The order of the steps matters: product lines must be stored before leProdutos reads them,
    // the plan must exist before any block is stored, and status lines come last so that they can
    // reach orders brought by the same file.
    void executa()
    {
        for (const FornecedorArquivo& f : a_.fornecedores)
            gravaFornecedor(f);
        // linhasProdutos runs parallel to produtos and gives the file line for error messages; the
        // 0 leaves the shop order out of them.
        for (qsizetype i = 0; i < a_.produtos.size(); ++i)
            naLinha(a_.linhasProdutos[size_t(i)], 0, [&] { catalog_data::EdLv(c_, a_.produtos.at(i), a_.data); });
        leProdutos();
        planejaPedidos();
        int feitos = 0;
        for (const BlocoPedido& b : a_.blocos) {
            if (progresso_)
                progresso_(QStringLiteral("Ped ") + QString::number(b.pedido.nsite), ++feitos, int(a_.blocos.size()));
            gravaBloco(b);
            // Counts every block handled, including one whose order was already stored and is
            // passed over.
            ++pedidos;
        }
        for (const StatusArquivo& s : a_.status)
            naLinha(s.linha, s.nsite, [&] { aplicaStatus(s); });
    }

    QStringList avisos;
    int pedidos = 0;

private:
    // A database error met on a line names it and the shop order.
    void naLinha(int linha, int nsite, const std::function<void()>& passo)
    {
        // A FalhaSite goes through untouched, keeping its own message, title and abort flag. Any
        // other standard exception is turned into one that names the line, and the order when its
        // number is above zero, with the abort flag left false.
        try {
            passo();
        } catch (const FalhaSite&) {
            throw;
        } catch (const std::exception& e) {
            QString texto = QStringLiteral("Ocorreram problemas na integração do site\rLinha %1").arg(linha);
            if (nsite > 0)
                texto += QStringLiteral(", pedido %1").arg(nsite);
            throw FalhaSite{texto + QStringLiteral(": ") + QString::fromUtf8(e.what())
                            + QStringLiteral("\rEntre em contato com o suporte técnico")};
        }
    }

    // The code an item is looked up by: the product code as the file has it, or the ISBN.
    QString codigoItem(const ItemArquivo& i) const { return a_.porCodigo ? i.codigo : i.codigo.trimmed(); }
    // Codes compare as the database's texts do, without regard to case.
    static QString chaveProduto(const QString& codigo) { return codigo.toCaseFolded(); }

    // The products of every item of the file, read in a few statements once the file's
    // own product lines are stored (nothing later in the file changes them). By ISBN,
    // the first product found with it.
    void leProdutos()
    {
        QStringList codigos;
        QSet<QString> vistos;
        for (const BlocoPedido& b : a_.blocos)
            for (const ItemArquivo& i : b.itens) {
                const QString codigo = codigoItem(i);
                // Codes differing only in case are asked for once; the first spelling met is the
                // one sent to the database.
                if (!vistos.contains(chaveProduto(codigo))) {
                    vistos.insert(chaveProduto(codigo));
                    codigos << codigo;
                }
            }
        // Without items there is nothing to read, and the index of the last code used below would
        // be -1.
        if (codigos.isEmpty())
            return;
        // One statement text for every block: a short last block repeats its last code.
        constexpr qsizetype PorComando = 50;
        const QString coluna = a_.porCodigo ? QStringLiteral("nbook") : QStringLiteral("isbn1");
        const QString sql = QStringLiteral("select nbook, di, moeda, sellpr, list, publisher, %1 from livros where %1 in (%2) "
                                           "order by nbook")
                                .arg(coluna, db::placeholders(PorComando));
        for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
            QVariantList valores;
            // With 120 codes the third pass starts at 100: its first 20 places take codes 100 to
            // 119 and the other 30 repeat code 119. Repeats inside an IN list bring no extra rows.
            for (qsizetype j = 0; j < PorComando; ++j)
                valores << codigos.at(std::min(k + j, codigos.size() - 1));
            QSqlQuery& q = c_.select(sql, valores);
            while (q.next()) {
                // Column 6 is the searched column itself, so the key matches the one built from
                // the item whether the file goes by product code or by ISBN.
                const QString chave = chaveProduto(q.value(6).toString());
                // Rows come ordered by nbook and a key already present is kept, so of several
                // products with one ISBN the lowest nbook wins. The braces follow the order of
                // ProdutoSite's fields, not the select's: the publisher, column 5, comes before
                // the two prices in 3 and 4.
                if (!produtos_.contains(chave))
                    produtos_.insert(chave, {q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString(),
                                             q.value(5).toString(), q.value(3).toDouble(), q.value(4).toDouble()});
            }
            q.finish();
        }
    }

    // The salesperson the order is stored under: the customer line's, else "SITE" (the
    // distributor's orders always "SITE").
    QString vendedorDoBloco(const BlocoPedido& b) const
    {
        // Both the check for stored orders and the customer step use this rule. They must agree,
        // or an order would be looked up under one salesperson and stored under another.
        return distribuidor_ || b.cliente.vendedor.isEmpty() ? QStringLiteral("SITE") : b.cliente.vendedor;
    }

    // Which orders of the file are new (an order already stored under its shop number and
    // salesperson, or met before in the file, is passed over), read in a few statements,
    // and their numbers taken at once: the same numbers as taken one after another.
    void planejaPedidos()
    {
        QStringList numeros;
        for (const BlocoPedido& b : a_.blocos)
            numeros << QString::number(b.pedido.nsite);
        // The same shop number may come under different salespeople; it needs only one place in
        // the query, since the salesperson is compared afterwards.
        numeros.removeDuplicates();
        QSet<QString> guardados; // shop number and salesperson, as the database compares them
        const auto chave = [](qint64 nsite, const QString& vendedor) -> QString {
            // Shop number 1500 of "Ana" gives "1500|ana", so ANA and Ana are the same salesperson.
            return QString::number(nsite) + QLatin1Char('|') + vendedor.toCaseFolded();
        };
        constexpr qsizetype PorComando = 50;
        const QString sql =
            QStringLiteral("select nsite, vendedor from ctrped where nsite in (%1)").arg(db::placeholders(PorComando));
        for (qsizetype k = 0; k < numeros.size(); k += PorComando) {
            QVariantList valores;
            for (qsizetype j = 0; j < PorComando; ++j)
                valores << numeros.at(std::min(k + j, numeros.size() - 1)).toLongLong();
            QSqlQuery& q = c_.select(sql, valores);
            while (q.next())
                guardados.insert(chave(q.value(0).toLongLong(), q.value(1).toString()));
            q.finish();
        }
        int quantos = 0;
        novos_.clear();
        for (const BlocoPedido& b : a_.blocos) {
            const QString k = chave(b.pedido.nsite, vendedorDoBloco(b));
            // One entry is added for each block, new or not, because gravaBloco finds its entry by
            // the block's position.
            novos_.push_back(!guardados.contains(k));
            if (novos_.back()) {
                // Remembering the pair at once makes a second block with the same number and
                // salesperson in this file count as already stored.
                guardados.insert(k);
                ++quantos;
            }
        }
        // The block of numbers is exactly as long as the count of new orders, and gravaBloco takes
        // one for each. With 501 as the first and three new orders, they get 501, 502 and 503 in
        // file order.
        if (quantos > 0)
            proximoNped_ = int(Bib::ReservaRegistros(c_, QStringLiteral("CTRPED"), QStringLiteral("NPED"), quantos));
    }

    void gravaFornecedor(const FornecedorArquivo& f)
    {
        naLinha(f.linha, 0, [&] {
            // These columns serve both the update and, when it touches no row, the insert, where
            // the key columns are put in front of them.
            const ColunasSite dados{{QStringLiteral("SHORTN"), f.shortn}, {QStringLiteral("NOME"), f.nome}};
            if (AtualizaColunas(c_, QStringLiteral("CLIFORN"), dados, QStringLiteral("tipo='F' and codigo=?"), {f.codigo})
                == 0) {
                ColunasSite novo{{QStringLiteral("CODIGO"), f.codigo}, {QStringLiteral("TIPO"), QStringLiteral("F")}};
                novo.insert(novo.end(), dados.begin(), dados.end());
                InsereColunas(c_, QStringLiteral("CLIFORN"), novo);
            }
        });
    }

    void gravaCliente(const BlocoPedido& b)
    {
        const ClienteArquivo& cli = b.cliente;
        // Cleared for each block so that the value of the previous customer cannot reach this
        // order; for the distributor it stays 0 and the ENTREGA column is left out of the header.
        entrega_ = 0;
        if (distribuidor_) {
            // The distributor's customers are only read: each once for the file.
            auto achado = distribuidos_.constFind(cli.codigoSite);
            if (achado == distribuidos_.constEnd()) {
                const QVariant descn = c_.scalar(
                    QStringLiteral("select coalesce(descn, 0) from cliforn where tipo='C' and codigo=?"), {cli.codigoSite});
                // The coalesce already turns an empty discount into 0, so a missing value here can
                // only mean that the customer has no row. The distributor's orders are not allowed
                // to create one, and the file is refused.
                if (!descn.isValid() || descn.isNull())
                    throw FalhaSite{
                        QStringLiteral("Cliente %1 do pedido %2 não cadastrado").arg(cli.codigoSite).arg(b.pedido.nsite)};
                achado = distribuidos_.insert(cli.codigoSite,
                                              {descn.toDouble(), Bib::NomeCliforn(cli.codigoSite, QStringLiteral("C"))});
            }
            cliente_ = cli.codigoSite;
            // The customer's general discount, which AchaPrDistr uses later when the items are
            // priced.
            descn_ = achado->first;
            nomeCliente_ = achado->second;
            return;
        }
        GravacaoClienteSite g;
        try {
            // Only invalid_argument gets the message naming the customer; other errors go on to
            // naLinha, which wraps this call.
            g = clientes_.grava(c_, cli);
        } catch (const std::invalid_argument& e) {
            throw FalhaSite{QStringLiteral("Ocorreu um problema na gravação do cliente %1 %2\rLinha %3: %4\rPedir ajuda ao "
                                           "Suporte Técnico")
                                .arg(cli.codigoSite, cli.nome)
                                .arg(cli.linha)
                                .arg(QString::fromUtf8(e.what()))};
        }
        cliente_ = g.codigo;
        descn_ = g.descn;
        nomeCliente_ = cli.nome;
        vendedor_ = vendedorDoBloco(b);
        entrega_ = g.entrega;
    }

    // Must follow gravaCliente, because the student is stored under the customer code that it
    // leaves in cliente_.
    void gravaAluno(const BlocoPedido& b)
    {
        aluno_ = 0;
        if (!b.temAluno)
            return;
        const AlunoArquivo& a = b.aluno;
        // A failure here does not end the import: it adds a warning, leaves aluno_ at 0 and lets
        // the order go on. In the warning a number such as 42 is shown as 000042.
        const bool ok = Bib::TentaPasso([&] {
            const ColunasSite dados{{QStringLiteral("NOME"), a.nome},
                                    {QStringLiteral("SERIE"), a.serie},
                                    {QStringLiteral("ESCOLA"), a.escola}};
            if (AtualizaColunas(c_, QStringLiteral("ALUNOS"), dados, QStringLiteral("codigo=? and nreg=?"), {cliente_, a.nreg})
                == 0) {
                ColunasSite novo{{QStringLiteral("NREG"), a.nreg}, {QStringLiteral("CODIGO"), cliente_}};
                novo.insert(novo.end(), dados.begin(), dados.end());
                InsereColunas(c_, QStringLiteral("ALUNOS"), novo);
            }
        });
        if (ok)
            aluno_ = a.nreg;
        else
            avisos << QStringLiteral("Ocorreu um problema na gravação do cliente %1 %2\rPedir ajuda ao Suporte Técnico")
                          .arg(a.nreg, 6, 10, QLatin1Char('0'))
                          .arg(a.nome);
    }

    // Customer and student are written even when the order itself is already stored. For a new
    // order the header values are prepared first, the items are priced to complete the total, then
    // header, items, payment and reservations are written in that order. Faults of the header and
    // items abort the import, while those of the customer and payment steps only refuse the file.
    void gravaBloco(const BlocoPedido& b)
    {
        const PedidoArquivo& p = b.pedido;
        naLinha(b.cliente.linha, p.nsite, [&] { gravaCliente(b); });
        gravaAluno(b);
        // The position comes from the block's address, so `b` must be the element inside
        // a_.blocos; a copy passed here would give a meaningless index.
        if (!novos_[size_t(&b - a_.blocos.data())])
            return;
        int nped = 0;
        // Stays zero for a continuation order, which keeps gravaPagamentos from recording a second
        // payment for it.
        Currency total;
        int stsite = StatusSite::Aguardando;
        QString fpg;
        int parc = 0;
        ColunasSite cab;
        // A fault of the header names the order and its customer.
        const auto falhaCabecalho = [&](const std::exception& e) {
            return FalhaSite{QStringLiteral("Ocorreu um problema na gravação do Pedido %1\rCliente: %2\rLinha %3: %4\rPedir "
                                            "ajuda ao Suporte Técnico")
                                 .arg(p.nsite)
                                 .arg(nomeCliente_)
                                 .arg(p.linha)
                                 .arg(QString::fromUtf8(e.what())),
                             true};
        };
        try {
            // Taken only after the check above, so a passed-over order uses up none of the
            // reserved numbers.
            nped = proximoNped_++;
            // Set again for each new order, because gravaPagamentos may have moved it to the
            // previous order's first due date.
            data_ = p.data;
            PagamentoSalvo pg;
            if (p.continuacao) {
                pg = salvo_;
            } else {
                // A loyalty credit above zero replaces the payment form of the file by "OU"; the
                // other payment details are kept as they came. The record is then saved for
                // continuation orders that follow.
                pg = {p.credito > Currency() ? QStringLiteral("OU") : p.fpg, p.ndocto, p.complemento, p.validade, p.autoriza,
                      p.parc};
                salvo_ = pg;
                total = p.valor + p.outros;
            }
            // The authorisation code alone decides the starting status, and that status later
            // decides whether a payment is recorded and the items are reserved.
            const bool autorizado = !pg.autoriza.isEmpty();
            stsite = autorizado ? StatusSite::CartaoAutorizado : StatusSite::Aguardando;
            fpg = pg.fpg;
            parc = pg.parc;
            // An hour that cannot be read, such as "25:00", makes DTPED start at midnight, while
            // HORA keeps the text as the file gave it.
            const QTime hora = QTime::fromString(p.hora, QStringLiteral("hh:mm"));
            // Only collected here, not yet inserted: VLPED is still missing until the items are
            // priced. A continuation order gets 0 in VLOUTROS, so its extra charges do not count
            // in its stored total.
            cab = {{QStringLiteral("NPED"), nped},
                   {QStringLiteral("FILIAL"), filial_},
                   {QStringLiteral("OP"), QStringLiteral("O")},
                   {QStringLiteral("CLIFORN"), cliente_},
                   {QStringLiteral("USUARIO"), QStringLiteral("SITE")},
                   {QStringLiteral("DTPED"), QDateTime(p.data, hora.isValid() ? hora : QTime(0, 0))},
                   {QStringLiteral("HORA"), p.hora},
                   {QStringLiteral("VENDEDOR"), vendedor_},
                   {QStringLiteral("NARQ"), numero_},
                   {QStringLiteral("NSITE"), p.nsite},
                   {QStringLiteral("FPG"), pg.fpg},
                   {QStringLiteral("PARC"), pg.parc},
                   {QStringLiteral("NDOCTO"), MascaraCartao(pg.ndocto)},
                   {QStringLiteral("COMPL"), pg.complemento},
                   {QStringLiteral("VALIDADE"), pg.validade},
                   {QStringLiteral("VLOUTROS"), p.continuacao ? 0.0 : p.outros.toDouble()},
                   {QStringLiteral("STSITE"), stsite},
                   {QStringLiteral("TRANSP"), p.transp}};
            if (autorizado) {
                cab.push_back({QStringLiteral("AUTORIZA"), pg.autoriza});
                cab.push_back({QStringLiteral("DTAUTORIZA"), QDateTime(data_, QTime(0, 0))});
                cab.push_back({QStringLiteral("USAUTORIZA"), QStringLiteral("SITE")});
                cab.push_back({QStringLiteral("ENV"), QStringLiteral("P")});
            }
            if (entrega_ > 0)
                cab.push_back({QStringLiteral("ENTREGA"), entrega_});
            // The student is linked only when the order names a school; ALUNO is then 0 if the
            // block had no student or storing it failed.
            if (!p.escola.isEmpty()) {
                cab.push_back({QStringLiteral("INSTITUICAO"), p.escola});
                cab.push_back({QStringLiteral("ALUNO"), aluno_});
            }
        } catch (const std::exception& e) {
            throw falhaCabecalho(e);
        }

        // Items, priced before the header is stored with their total and stored after it
        // in one go.
        Currency itens;
        // The product, DI and quantity of each item, kept beside the rows to insert because the
        // reservation after the payment needs them.
        std::vector<sales::ItemReserva> gravados;
        std::vector<ColunasSite> linhas;
        const bool reservado = stsite == StatusSite::CartaoAutorizado;
        for (const ItemArquivo& i : b.itens) {
            // Looks in the products read beforehand, so no query is made for each item. A missing
            // product aborts the file with the items' own title.
            const auto lv = produtos_.constFind(chaveProduto(codigoItem(i)));
            if (lv == produtos_.constEnd())
                throw FalhaSite{QStringLiteral("O item %1 do pedido %2 não consta no cadastro.\rFaça a inclusão do produto "
                                               "para continuar.")
                                    .arg(i.codigo.trimmed())
                                    .arg(p.nsite),
                                true, kTituloItens};
            try {
                const QString di = lv->di.isEmpty() ? QStringLiteral("D") : lv->di;
                // The distributor's price is worked out from its discounts and the price in the
                // file is not used; every other shop keeps the file's price.
                const Currency prunit =
                    distribuidor_ ? Currency::fromDouble(AchaPrDistr(c_, lv->nbook, cliente_, descn_)) : i.preco;
                Currency prlista = prunit;
                if (a_.porCodigo) {
                    // When the file goes by product code, the list price is the higher of the
                    // charged price and the converted SELLPR: charged at 40 with 50 registered it
                    // is 50, charged at 60 it is 60.
                    const Currency r = Currency::fromDouble(Bib::ConverteMoeda(lv->moeda, lv->sellpr));
                    prlista = prunit >= r ? prunit : r;
                } else if (lv->lista > 0 && prunit.toDouble() < lv->sellpr) {
                    prlista = Currency::fromDouble(Bib::ConverteMoeda(lv->moeda, lv->sellpr));
                }
                ColunasSite item{{QStringLiteral("NPED"), nped},
                                 {QStringLiteral("FILIAL"), filial_},
                                 {QStringLiteral("NBOOK"), lv->nbook},
                                 {QStringLiteral("DI"), di},
                                 {QStringLiteral("QTDE"), i.qtde},
                                 {QStringLiteral("QTBAIXA"), 0},
                                 {QStringLiteral("QTSEP"), 0},
                                 {QStringLiteral("PRUNIT"), prunit.toDouble()},
                                 {QStringLiteral("PRLISTA"), prlista.toDouble()},
                                 {QStringLiteral("SHORTN"), shortEditora(lv->publisher)},
                                 {QStringLiteral("ENV"), reservado}};
                // `reservado` is the same for the whole order, so each row has the extra column or
                // none has; InsereLinhas refuses rows whose columns differ.
                if (reservado)
                    item.push_back({QStringLiteral("BAIXA"), QStringLiteral("R")});
                linhas.push_back(std::move(item));
                // Adds up in Currency rather than in floating point: 3 copies at 19.90 add 59.70.
                itens += prunit * qint64(i.qtde);
                gravados.push_back({lv->nbook, di, i.qtde});
            } catch (const std::exception& e) {
                throw FalhaSite{QStringLiteral("Ocorreu um erro ao gravar item %1 do pedido %2\rLinha %3: %4")
                                    .arg(i.codigo.trimmed())
                                    .arg(p.nsite)
                                    .arg(i.linha)
                                    .arg(QString::fromUtf8(e.what())),
                                true, kTituloItens};
            }
        }
        try {
            // Items of 59.70 with other charges of 10.00 give 69.70; a continuation order would
            // store 59.70. The total comes from the items as priced here, not from the goods value
            // in the file.
            cab.push_back({QStringLiteral("VLPED"), (p.continuacao ? 0.0 : p.outros.toDouble()) + itens.toDouble()});
            InsereColunas(c_, QStringLiteral("CTRPED"), cab);
        } catch (const std::exception& e) {
            throw falhaCabecalho(e);
        }
        try {
            InsereLinhas(c_, QStringLiteral("ORC"), linhas);
        } catch (const std::exception& e) {
            // An insert of many rows cannot tell which item failed, so the message points to the
            // first item's line, or to the order's when it has no items.
            throw FalhaSite{QStringLiteral("Ocorreu um erro ao gravar os itens do pedido %1\rLinha %2: %3")
                                .arg(p.nsite)
                                .arg(b.itens.empty() ? p.linha : b.itens.front().linha)
                                .arg(QString::fromUtf8(e.what())),
                            true, kTituloItens};
        }

        // Payments, once every item is stored; then the reservations and the total.
        naLinha(p.linha, p.nsite, [&] {
            // The payment needs the goods value and charges of the file, passed as `total`, and
            // not the item sum stored in VLPED.
            gravaPagamentos(p, total, stsite, fpg, parc);
            // Only an order authorised on arrival reserves its stock here; one still awaiting
            // payment does so when a later status line confirms it.
            if (stsite == StatusSite::CartaoAutorizado)
                ReservaItensSite(c_, nped, gravados, &avisos);
        });
    }

    void gravaPagamentos(const PedidoArquivo& p, Currency total, int stsite, const QString& fpg, int parc)
    {
        // A full payment needs a total above zero, an authorised order and a form other than "DO".
        // It carries the loyalty credit with it, so the credit gets an entry of its own only in
        // the other branch and is not recorded twice.
        if (total > Currency() && stsite == StatusSite::CartaoAutorizado && fpg != QLatin1String("DO")) {
            // The change stays in data_ and so also dates what is recorded afterwards, until the
            // next new order sets it again.
            if (p.primeiroVencimento.isValid())
                data_ = p.primeiroVencimento;
            sales::PagamentoSite pg;
            pg.nsite = p.nsite;
            pg.cliforn = cliente_;
            pg.valor = total;
            pg.fpg = fpg;
            pg.ndocto = p.autoriza;
            pg.data = data_;
            pg.parcelas = parc;
            pg.credito = p.credito;
            pg.vendedor = vendedor_;
            pg.gastaCreditoLoja = false; // the loyalty card's credit is the shop's, not a store credit
            sales::GravaPagamentoSite(pg);
        } else if (p.credito > Currency()) {
            // The credit is entered with NPED 0 and is tied to the order through the shop number,
            // which goes in both NDOCTO and NSITE.
            InsereColunas(c_, QStringLiteral("CAIXA"),
                          {{QStringLiteral("NPED"), 0},
                           {QStringLiteral("DC"), QStringLiteral("C")},
                           {QStringLiteral("DATA"), QDateTime(data_, QTime(0, 0))},
                           {QStringLiteral("DTVENCTO"), QDateTime(data_, QTime(0, 0))},
                           {QStringLiteral("FPG"), QStringLiteral("CL")},
                           {QStringLiteral("NDOCTO"), QString::number(p.nsite)},
                           {QStringLiteral("VALOR"), p.credito.toDouble()},
                           {QStringLiteral("CLIFORN"), cliente_},
                           {QStringLiteral("DESCRICAO"),
                            QString(QStringLiteral("Crédito Cartão Fidelidade - PedSite ") + QString::number(p.nsite))},
                           {QStringLiteral("CAIXA"), principal().vNCaixa},
                           {QStringLiteral("FILIAL"), filial_},
                           {QStringLiteral("NSITE"), p.nsite}});
        }
    }

    // The publisher's short name, read once per publisher of the file.
    QString shortEditora(const QString& editora)
    {
        // Items of the same publisher are frequent within a file, so the lookup runs once and its
        // answer is kept under the publisher's code for the rest of the file.
        auto i = editoras_.constFind(editora);
        if (i == editoras_.constEnd())
            i = editoras_.insert(editora, Bib::ShortEditora(editora));
        return *i;
    }

    // Refusing a status line only adds a warning; the remaining lines and the file itself go on.
    void recusaStatus(const StatusArquivo& s, const QString& motivo)
    {
        avisos << QStringLiteral("Status %1 do pedido %2 ignorado: %3").arg(s.status).arg(s.nsite).arg(motivo);
    }

    // A status line of the shop, applied only where the order's state allows it.
    // The order of a status line as its rules read it, under the order's lock.
    struct PedidoStatus {
        int nped = 0, stsite = 0, parc = 0, narq = 0;
        QString env, cliforn, fpg;
        Currency vlped;
        bool baixado = false; // an item invoiced or dispatched
    };

    void aplicaStatus(const StatusArquivo& s)
    {
        // The order's row locked first; a number on two orders is passed over. On SQLite
        // the file's transaction already holds the database's write lock (it wrote the
        // company row), so nobody changes the order meanwhile and the read alone counts.
        const bool travaLinha = c_.backend() != db::Backend::SQLite;
        // Writing the status over itself takes the lock, and its row count must be exactly 1. No
        // order or two orders with the number end the line here without a warning.
        if (travaLinha && c_.exec(QStringLiteral("update ctrped set stsite=stsite where nsite=?"), {s.nsite}) != 1)
            return;
        PedidoStatus q;
        {
            QSqlQuery& r = c_.select(
                QStringLiteral("select nped, stsite, env, cliforn, fpg, parc, vlped, narq, "
                               "(select count(*) from orc o where o.nped=c.nped and (o.qtbaixa>0 or o.baixa='E')) "
                               "from ctrped c where c.nsite=?"),
                {s.nsite});
            int achados = 0;
            // The loop stops at the second row, which leaves achados at 2 and the line is dropped
            // below; a single row ends with 1 and none with 0. The braces follow PedidoStatus,
            // whose numbers come first, so the select's columns are taken out of their order.
            while (r.next() && ++achados == 1)
                q = {r.value(0).toInt(),      r.value(1).toInt(),      r.value(5).toInt(),
                     r.value(7).toInt(),      r.value(2).toString(),   r.value(3).toString(),
                     r.value(4).toString(),   Currency::fromDouble(r.value(6).toDouble()), r.value(8).toInt() > 0};
            r.finish();
            if (achados != 1)
                return;
        }
        const int nped = q.nped;
        const int atual = q.stsite;
        // A filled ENV marks an order already confirmed or cancelled, since the import writes 'P'
        // on authorisation or payment and 'C' on cancellation.
        const bool enviado = !q.env.trimmed().isEmpty();
        // Relies on the numeric order of the statuses: NotaCancelada and everything above it
        // belong to invoicing or later. An order with even one item shipped counts too, whatever
        // its status.
        const bool faturado = atual >= StatusSite::NotaCancelada || q.baixado;
        const QString naoAguarda = QStringLiteral("pedido não está aguardando pagamento");
        // Tested before the switch, so these statuses cannot reach the default branch, which would
        // store them as they came.
        if (s.status >= StatusSite::NotaCancelada && s.status <= StatusSite::Entregue)
            return recusaStatus(s, QStringLiteral("status reservado ao sistema"));
        switch (s.status) {
        case StatusSite::CanceladoFaltaPagamento:
            // Cancelling for lack of payment is allowed only from the two states in which no
            // payment was accepted.
            if (atual != StatusSite::Aguardando && atual != StatusSite::CartaoNaoAutorizado)
                return recusaStatus(s, naoAguarda);
            c_.exec(QStringLiteral("update ctrped set stsite=?, env='C' where nped=?"), {s.status, nped});
            // The items are closed together with the header, so that both show the cancellation.
            c_.exec(QStringLiteral("update orc set baixa='C', env=? where nped=?"), {true, nped});
            return;
        case StatusSite::PagamentoRecebido:
            // Besides the waiting status, SemCaixaSite must agree for the shop number before the
            // payment is recorded; both refusals give the same reason.
            if (atual != StatusSite::Aguardando || !sales::SemCaixaSite(s.nsite))
                return recusaStatus(s, naoAguarda);
            return confirmaPagamento(s, q);
        case StatusSite::TotaisAlterados:
            if (enviado)
                return recusaStatus(s, QStringLiteral("pedido já confirmado"));
            // The new total comes whole from the status line: goods of 100 and other charges of 15
            // store 15 in VLOUTROS and 115 in VLPED. The item rows are not touched.
            c_.exec(QStringLiteral("update ctrped set stsite=?, vloutros=?, vlped=? where nped=?"),
                    {s.status, s.outros.toDouble(), (s.valor + s.outros).toDouble(), nped});
            return;
        case StatusSite::FormaPagtoAlterada:
            if (enviado)
                return recusaStatus(s, QStringLiteral("pedido já confirmado"));
            // Without payment details on the line only the status changes, so the stored form,
            // instalments and document are not overwritten with blanks. With them, AtualizaColunas
            // cuts the texts to their columns.
            if (s.temPagamento)
                AtualizaColunas(c_, QStringLiteral("CTRPED"),
                                {{QStringLiteral("STSITE"), s.status},
                                 {QStringLiteral("FPG"), s.fpg},
                                 {QStringLiteral("PARC"), s.parc},
                                 {QStringLiteral("NDOCTO"), MascaraCartao(s.ndocto)},
                                 {QStringLiteral("COMPL"), s.complemento},
                                 {QStringLiteral("VALIDADE"), s.validade},
                                 {QStringLiteral("AUTORIZA"), s.autoriza}},
                                QStringLiteral("nped=?"), {nped});
            else
                c_.exec(QStringLiteral("update ctrped set stsite=? where nped=?"), {s.status, nped});
            return;
        default:
            // Any status not treated above is stored as it came, as long as nothing of the order
            // was invoiced.
            if (faturado)
                return recusaStatus(s, QStringLiteral("pedido já faturado"));
            c_.exec(QStringLiteral("update ctrped set stsite=? where nped=?"), {s.status, nped});
        }
    }

    // Status 3: the payment of an order awaiting it, its amount the stored VLPED.
    void confirmaPagamento(const StatusArquivo& s, const PedidoStatus& q)
    {
        const QString cliforn = q.cliforn;
        const QString fpg = q.fpg.trimmed();
        const Currency vlped = q.vlped;
        const int narq = q.narq;
        sales::PagamentoSite pg;
        pg.nsite = s.nsite;
        pg.cliforn = cliforn;
        // The amount comes from the database and not from the status line, so a total changed by
        // an earlier TotaisAlterados line is the one charged.
        pg.valor = vlped;
        pg.fpg = fpg;
        pg.ndocto = QString::number(s.nsite);
        pg.data = data_;
        // An order stored with no instalments is paid in one.
        pg.parcelas = std::max(1, q.parc);
        sales::GravaPagamentoSite(pg);

        // The orders the shop's order was split into at import: same customer and file,
        // the number itself or the number from its second digit on.
        struct Parte {
            int nped, nsite;
        };
        // The parts are gathered first and changed only after the query has gone out of scope, so
        // the updates do not run while their own table is being read.
        std::vector<Parte> partes;
        int doArquivo = 0;
        {
            db::Query o(&c_);
            o.setSql(QStringLiteral("select nped, nsite from ctrped where cliforn=:c and narq=:a order by nped"));
            o.setParam(QStringLiteral("c"), cliforn);
            o.setParam(QStringLiteral("a"), narq);
            o.open();
            const QString numero = QString::number(s.nsite);
            for (; !o.eof(); o.next()) {
                ++doArquivo;
                const QString n = QString::number(o[QStringLiteral("NSITE")].asInteger());
                // For shop number 1234, the orders 1234 and 11234 both match, since "11234"
                // without its first digit is "1234"; 12345 does not.
                if (n == numero || n.mid(1) == numero)
                    partes.push_back({o[QStringLiteral("NPED")].asInteger(), o[QStringLiteral("NSITE")].asInteger()});
            }
        }
        for (const Parte& p : partes) {
            ColunasSite cols{{QStringLiteral("STSITE"), StatusSite::PagamentoRecebido},
                             {QStringLiteral("AUTORIZA"), QString::number(s.nsite)},
                             {QStringLiteral("DTAUTORIZA"), QDateTime(data_, QTime(0, 0))},
                             {QStringLiteral("USAUTORIZA"), QStringLiteral("SITE")},
                             {QStringLiteral("ENV"), QStringLiteral("P")}};
            // Counts every order of the customer in that file, matched or not. When there is more
            // than one, each part gets its own order number as document.
            if (doArquivo > 1)
                cols.push_back({QStringLiteral("NDOCTO"), QString::number(p.nped)});
            AtualizaColunas(c_, QStringLiteral("CTRPED"), cols, QStringLiteral("nped=?"), {p.nped});
            // The reservation follows the update, so the part already has its paid status when its
            // items are reserved.
            ReservaPedidoSite(c_, p.nped, &avisos);
        }
    }

    db::Connection& c_;
    const ArquivoPedidos& a_;
    const int numero_;
    const ProgressoSite& progresso_;
    const QString filial_;
    const bool distribuidor_;
    // The date used for cash entries and authorisations: the file's at first, then that of each
    // new order, or its first due date once a payment with one is recorded.
    QDate data_;
    // Left by gravaCliente for the later steps of the same block. For the distributor vendedor_ is
    // never assigned, so it keeps this starting "SITE".
    QString cliente_, nomeCliente_, vendedor_ = QStringLiteral("SITE");
    double descn_ = 0;
    int entrega_ = 0, aluno_ = 0;
    PagamentoSalvo salvo_;
    QHash<QString, QString> editoras_;
    ClientesGravados clientes_;
    QHash<QString, std::pair<double, QString>> distribuidos_; // the distributor's customers: DESCN and name
    QHash<QString, ProdutoSite> produtos_;
    std::vector<bool> novos_; // per order of the file: to be stored
    int proximoNped_ = 0;
};

// Meant only for a reading that failed. A file cut short has no line worth naming, a wrong count
// gives just its reason, and any other fault gives the line and the reason.
QString mensagemLeitura(const LeituraPedidos& l, int numero)
{
    switch (l.falha) {
    case FalhaArquivo::Curto:
        return QStringLiteral("O arquivo ") + nomeSnv(numero) + QStringLiteral(" está corrompido.") + kSuporteSite;
    case FalhaArquivo::Quantidade:
        return QStringLiteral("Ocorreram problemas na integração do site\r%1\rEntre em contato com o suporte técnico")
            .arg(l.motivo);
    default:
        return QStringLiteral("O arquivo ") + nomeSnv(numero) + QStringLiteral(" está corrompido.\rLinha %1: %2").arg(l.linha).arg(l.motivo)
               + kSuporteSite;
    }
}

} // namespace

// The first discount found replaces the others, they are not added: the customer's for this book,
// the book's own, the customer's for the publisher, the publisher's, and last the customer's
// general one. With SELLPR 100, a general discount of 10 and a book discount of 15, the price is
// 85.
double AchaPrDistr(db::Connection& c, const QString& nbook, const QString& cliente, double descCli)
{
    db::Query lv(&c);
    lv.setSql(QStringLiteral("select sellpr, desccli, publisher from livros where nbook=:n"));
    lv.setParam(QStringLiteral("n"), nbook);
    lv.open();
    // Kept to four decimals, so 12.34567 becomes 12.3457 before any discount is applied.
    const double sellpr = std::round(lv[QStringLiteral("SELLPR")].asFloat() * 10000.0) / 10000.0;
    // A customer without a general discount pays the full price, even if a book or publisher
    // discount is registered.
    if (descCli <= 0)
        return sellpr;
    const QString editora = lv[QStringLiteral("PUBLISHER")].asString();
    const QVariant porLivro =
        c.scalar(QStringLiteral("select desccf from cflv where cliforn=? and nbook=?"), {cliente, nbook});
    const QVariant porEditora =
        c.scalar(QStringLiteral("select desccf from cfdesc where cliforn=? and fornec=?"), {cliente, editora});
    const double doLivro = lv[QStringLiteral("DESCCLI")].asFloat();
    // The aggregate gives one row even when the publisher has no supplier record, so the result is
    // then 0 and not a missing value.
    const double daEditora =
        c.scalar(QStringLiteral("select coalesce(max(desccli), 0) from cliforn where tipo='F' and codigo=?"), {editora})
            .toDouble();
    double x = descCli;
    // A registered row counts even when its discount is 0, which gives the full price; the book's
    // and the publisher's own discounts count only above 0.
    if (porLivro.isValid() && !porLivro.isNull())
        x = porLivro.toDouble();
    else if (doLivro > 0)
        x = doLivro;
    else if (porEditora.isValid() && !porEditora.isNull())
        x = porEditora.toDouble();
    else if (daEditora > 0)
        x = daEditora;
    return sellpr * (1 - x / 100);
}

ResultadoArquivoSite ImportaArquivoPedidos(db::Connection& c, const QByteArray& bytes, int numero,
                                           const ProgressoSite& progresso)
{
    ResultadoArquivoSite r;
    ArquivoPedidos a;
    // The whole file is parsed before the transaction opens, so a damaged one is refused without
    // touching the database.
    const LeituraPedidos leitura = LeArquivoPedidos(bytes, a);
    if (leitura.falha != FalhaArquivo::Nenhuma) {
        r.mensagem = mensagemLeitura(leitura, numero);
        return r;
    }
    const QString filial = principal().vFilial;
    try {
        db::Transaction t(c);
        // Two workstations importing at once: the second waits here and then finds
        // SNV already past the file.
        c.exec(QStringLiteral("update empresa set snv=snv where filial=?"), {filial});
        // Read after the lock above, so it already includes a file that another workstation has
        // just finished. With SNV at 41, file 42 goes on, 41 or lower is already imported, and 43
        // is refused because 42 would be skipped.
        const int snv = c.scalar(QStringLiteral("select coalesce(snv, 0) from empresa where filial=?"), {filial}).toInt();
        if (snv >= numero) {
            r.estado = ResultadoArquivoSite::JaImportado;
            return r;
        }
        if (snv + 1 != numero) {
            r.mensagem = QStringLiteral("O arquivo %1 não é o próximo a importar: o último importado é o %2.")
                             .arg(nomeSnv(numero), nomeSnv(snv));
            return r;
        }
        ImportadorSite imp(c, a, numero, progresso);
        imp.executa();
        // The counter moves in the same transaction as the orders, so a file cannot be stored
        // without being marked, nor marked without being stored. If the branch has no row, the
        // exception gives up the whole file.
        if (c.exec(QStringLiteral("update empresa set snv=coalesce(snv, 0)+1 where filial=?"), {filial}) != 1)
            throw std::runtime_error("EMPRESA sem a filial de trabalho");
        t.commit();
        // Set only after the commit has succeeded; if the commit throws, the handlers below set
        // the result instead.
        r.estado = ResultadoArquivoSite::Importado;
        r.avisos = imp.avisos;
        r.pedidos = imp.pedidos;
    } catch (const FalhaSite& f) {
        r.estado = f.aborta ? ResultadoArquivoSite::Abortado : ResultadoArquivoSite::Recusado;
        r.mensagem = f.mensagem;
        r.titulo = f.titulo;
    } catch (const std::exception& e) {
        r.estado = ResultadoArquivoSite::Recusado;
        r.mensagem = QStringLiteral("Ocorreram problemas na integração do site\r%1\rEntre em contato com o suporte técnico")
                         .arg(QString::fromUtf8(e.what()));
    }
    // GravaPagamentoSite may have run before the failure, so the payments module is told to drop
    // what it holds for orders that were not kept.
    if (r.estado != ResultadoArquivoSite::Importado)
        sales::EsvaziaPagamentos();
    return r;
}

// Works through `pendentes` files, either numbered ones from a folder or one file chosen by the
// user. It stops at the first file that fails, because the next number would be refused anyway,
// and reports what was imported until then.
ResultadoImportacaoSite ImportaDados(db::Connection& c, const QString& pasta, int primeiro, int pendentes,
                                     const QString& arquivoLocal, const ProgressoSite& progresso)
{
    ResultadoImportacaoSite r;
    const QString filial = principal().vFilial;
    for (int k = 0; k < pendentes; ++k) {
        // From the folder the numbers simply count up: starting at 40 with three pending gives 40,
        // 41 and 42. A local file has no number of its own here, so it is taken as the one after
        // the branch's current SNV.
        const int numero = arquivoLocal.isEmpty()
                               ? primeiro + k
                               : c.scalar(QStringLiteral("select coalesce(snv, 0) from empresa where filial=?"), {filial})
                                         .toInt()
                                     + 1;
        if (progresso)
            progresso(QStringLiteral("Importando arquivo de pedidos ") + nomeSnv(numero), 0, 0);
        QFile f(arquivoLocal.isEmpty() ? pasta + nomeSnv(numero) : arquivoLocal);
        QByteArray bytes;
        // The comma reads the contents before the error is tested, so a file that opens but fails
        // halfway is treated like one that does not open, and its partial bytes are not imported.
        if (!f.open(QIODevice::ReadOnly) || (bytes = f.readAll(), f.error() != QFileDevice::NoError)) {
            r.mensagem = QStringLiteral("Não foi possível ler o arquivo ") + nomeSnv(numero) + kSuporteSite;
            r.ok = r.arquivos > 0;
            return r;
        }
        f.close();
        const ResultadoArquivoSite a = ImportaArquivoPedidos(c, bytes, numero, progresso);
        r.avisos << a.avisos;
        if (a.estado == ResultadoArquivoSite::Importado) {
            ++r.arquivos;
            continue;
        }
        // A file already taken, for instance by another workstation, is no failure; it is skipped
        // without being counted.
        if (a.estado == ResultadoArquivoSite::JaImportado)
            continue;
        r.mensagem = a.mensagem;
        r.titulo = a.titulo;
        r.aborta = a.estado == ResultadoArquivoSite::Abortado;
        // Two files imported and a third refused still answer ok, with the third's message; an
        // aborted third answers not ok although the first two stay stored.
        r.ok = r.arquivos > 0 && !r.aborta;
        break;
    }
    // The company data held open by the program still shows the old SNV, so it is read again and
    // placed back on the working branch.
    if (core::DM && core::DM->Empr.active()) {
        core::DM->Empr.refresh();
        core::DM->Empr.locate(QStringLiteral("FILIAL"), filial);
    }
    return r;
}

} // namespace nvx::exchange::webshop
