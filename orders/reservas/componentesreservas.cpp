/*
 * Supplies the widgets, pickers, list loading and order hand-over that several order screens
 * share. The layout helpers place named edits on a grid, and the pickers write a chosen code back
 * into the widget they are given. New order items travel through the shared buffer DM->AuxPed:
 * PedidoAoFornecedor prepares the order header, then lets the caller's function add items, for
 * which IncluiItemNovo posts one row and updates the totals. ProdutosDosMarcados and Cotacoes
 * fetch product columns and currency rates ahead or once, so that a loop over many rows does not
 * query for each.
 */
#include "orders/reservas/componentesreservas.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/ampulheta.h"
#include "core/forms/telas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/itenssempedido.h"
#include "parties/componentesficha.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace nvx::orders {

QString textoLinha(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

QLabel* rotuloProcesso(QWidget* pai, const char* titulo)
{
    QLabel* l = core::CriaRotulo(pai, "LblProcesso", titulo);
    QFont negrito = l->font();
    negrito.setBold(true);
    l->setFont(negrito);
    return l;
}

QLineEdit* caixaRotulada(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int coluna)
{
    g->addWidget(core::CriaRotulo(pai, "", rotulo), 0, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    g->addWidget(e, 1, coluna);
    return e;
}

QLineEdit* campoNaLinha(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int linha, int colunas)
{
    // The temporary holding "Tit" + nome lives until the end of this statement, so its pointer may
    // be used during the call but not kept.
    g->addWidget(core::CriaRotulo(pai, QByteArray(QByteArray("Tit") + nome).constData(), rotulo), linha, 0);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    g->addWidget(e, linha, 1, 1, colunas);
    return e;
}

QLineEdit* campoCodigoProduto(QWidget* pai, QGridLayout* g, int linha, QPushButton*& pesquisa)
{
    QLineEdit* codigo = campoNaLinha(pai, g, "EdtCod", "#Livro/ISBN", linha);
    pesquisa = core::CriaBotao(pai, "BtnPesq", "", 13, "Pesquisar");
    // Column 2 is free because campoNaLinha puts the caption in column 0 and, with its default
    // span, the edit in column 1 alone.
    g->addWidget(pesquisa, linha, 2);
    return codigo;
}

void ligaPesquisaProduto(QWidget* tela, QPushButton* pesquisa, QLineEdit* codigo, QLineEdit* autor, QLineEdit* titulo)
{
    // The pointers are captured by value because the handlers run long after this function has
    // returned; the widgets must live as long as the connections.
    const auto pesquisar = [=] {
        if (!parties::PesquisaProdutoFicha(codigo, autor, titulo, tela))
            codigo->setFocus();
    };
    // As every event handler, failures go to the application-wide handler.
    QObject::connect(pesquisa, &QPushButton::clicked, pesquisa, [pesquisar] { core::Protegido(pesquisar); });
    for (QLineEdit* e : {codigo, autor, titulo})
        core::AoEnter(e, pesquisar);
}

void campoPeriodo(QWidget* pai, QGridLayout* g, int linha, QLineEdit*& inicio, QLineEdit*& fim)
{
    inicio = campoNaLinha(pai, g, "dtInicio", "Período", linha);
    // The "a" and the end date share one nested layout from column 2 on, since campoNaLinha has
    // already filled columns 0 and 1.
    auto* ate = new QHBoxLayout;
    ate->addWidget(core::CriaRotulo(pai, "TitA", "a"));
    fim = new QLineEdit(pai);
    fim->setObjectName(QStringLiteral("dtFim"));
    ate->addWidget(fim);
    g->addLayout(ate, linha, 2, 1, 2);
}

void escolheCliente(QWidget* pai, QLineEdit* destino, const char* remetente)
{
    const QVariantMap r = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, pai, QString::fromLatin1(remetente));
    // An empty map means nothing was chosen: the old code stays and the focus does not move.
    if (r.isEmpty())
        return;
    destino->setText(r.value(QStringLiteral("CODIGO")).toString());
    destino->setFocus();
}

void mostraNomeCliente(const QLineEdit* codigo, QLabel* nome)
{
    const QString c = codigo->text().trimmed();
    // The length is tested before the lookup, so a code still being typed, such as "12345", costs
    // no query.
    if (c.size() == 6)
        if (const QString n = Bib::NomeCliforn(c, QStringLiteral("C")); !n.isEmpty())
            nome->setText(n);
}

void escolheFornecedor(QWidget* pai, QLineEdit* destino, const char* remetente)
{
    const QVariantMap e = core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
                                              pai, QString::fromLatin1(remetente));
    // Unlike escolheCliente, this leaves the focus alone; a caller that wants it on the field has
    // to set it.
    if (!e.isEmpty())
        destino->setText(e.value(QStringLiteral("CODIGO")).toString());
}

void abreHistoricoProduto(db::DataSet& lista)
{
    // The fields below are read from the current row, which a closed or empty list does not have.
    if (!lista.active() || lista.isEmpty())
        return;
    core::abreTela({QStringLiteral("TFrmFichaLv"),
                    {{QStringLiteral("EdtCod"), QStringLiteral("Text"), textoLinha(lista, "nbook")},
                     {QStringLiteral("EdtAutor"), QStringLiteral("Text"), textoLinha(lista, "author")},
                     {QStringLiteral("EdtTit"), QStringLiteral("Text"), textoLinha(lista, "title")}}},
                   QStringLiteral("BtnFichaLvClick"));
}

double Cotacoes::de(const QString& moeda)
{
    if (moeda == QLatin1String("R$"))
        return 1.0;
    // A rate once read stays fixed for the life of the object, so all rows of one calculation use
    // the same rate; a later change is seen only by a new object.
    auto it = lidas_.find(moeda);
    if (it == lidas_.end())
        it = lidas_.insert(moeda, Bib::CotacaoMoeda(moeda));
    return *it;
}

ProdutosDosMarcados::ProdutosDosMarcados(core::ListaMarcacao& lista, const QString& campoCodigo)
{
    QStringList codigos;
    db::MemDataSet& l = lista.Lista;
    // The walk moves the list's current row and ends past the last one; controls are off so that
    // the screen does not follow it.
    l.disableControls();
    for (l.first(); !l.eof(); l.next())
        if (lista.marcada())
            codigos << l[campoCodigo].asString();
    l.enableControls();
    db::Connection& c = core::DM->connection();
    constexpr int Lote = 500;
    // 1200 marked codes are read as 500, 500 and 200; with nothing marked no query runs.
    for (int i = 0; i < codigos.size(); i += Lote) {
        const QStringList lote = codigos.mid(i, Lote);
        QVariantList valores;
        for (const QString& codigo : lote)
            valores << codigo;
        QSqlQuery& q = c.select(QStringLiteral("select nbook, di, tpprod, isbn1 from livros where nbook in (%1)")
                                    .arg(db::placeholders(lote.size())),
                                valores);
        // The key is trimmed and upper-cased exactly as `de` does with its argument; the two must
        // change together. A code not found here yields null columns from `de`.
        while (q.next())
            porCodigo_.insert(q.value(0).toString().trimmed().toUpper(), {q.value(1), q.value(2), q.value(3)});
        q.finish();
    }
}

// Appends and posts one row in the shared order buffer, so the caller must have prepared the
// buffer and its header first, as PedidoAoFornecedor does. Optional columns are written only when
// the caller gave a value.
void IncluiItemNovo(const ItemNovo& i)
{
    db::MemDataSet& item = core::DM->AuxPed;
    item.append();
    item[QStringLiteral("NPED")] = 0;
    item[QStringLiteral("NBOOK")] = i.nbook;
    item[QStringLiteral("QTDE")] = i.qtde;
    item[QStringLiteral("PRLISTA")] = i.prlista;
    item[QStringLiteral("PRUNIT")] = i.prunit;
    if (i.prcusto.isValid())
        item[QStringLiteral("PRCUSTO")] = i.prcusto;
    // The presence of the optional decides, not its value: a given discount of 0 is kept and not
    // recalculated.
    item[QStringLiteral("DESCONTO")] = i.desconto ? *i.desconto : sales::DescontoItem(i.prlista, i.prunit);
    // Rounded after multiplying, not per unit: 2 at 3.333 make 6.666, stored as 6.67, where
    // rounding the price first would give 6.66.
    item[QStringLiteral("VALOR")] = Bib::Arredonda(-2, i.prunit * i.qtde);
    // NREGANT is written only together with OPANT; given alone it is ignored.
    if (i.opant.isValid()) {
        item[QStringLiteral("OPANT")] = i.opant;
        item[QStringLiteral("NREGANT")] = i.nregant;
    }
    if (i.nfAnt.isValid())
        item[QStringLiteral("NF_ANT")] = i.nfAnt;
    if (i.filial.isValid())
        item[QStringLiteral("FILIAL")] = i.filial;
    item[QStringLiteral("DI")] = i.di;
    item[QStringLiteral("TPPROD")] = i.tpprod;
    item[QStringLiteral("ST")] = QStringLiteral("I");
    item[QStringLiteral("TITULO")] = i.titulo;
    item[QStringLiteral("SHORTN")] = i.shortn;
    item[QStringLiteral("ISBN")] = i.isbn;
    item.post();
    // The totals follow the post, so they are updated from a complete item.
    sales::SomaItemAuxCtr();
}

std::optional<sales::PedidoEntregue> PedidoAoFornecedor(QWidget* pai, const QString& fornecedor, const QString& pergunta,
                                                        bool carregaItens,
                                                        const std::function<void(sales::TelaPedido&)>& incluiItens)
{
    const QString filial = core::principal().vFilial;
    std::optional<PedidoAbertoParte> aberto =
        PedidoAbertoDaParte(core::DM->connection(), fornecedor, QStringLiteral("P"), filial);
    // Without an open order there is no question and a new order is started.
    if (aberto) {
        const ui::Button r =
            ui::ui().message(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, ui::Yes | ui::No | ui::Cancel);
        if (r == ui::Cancel)
            return std::nullopt;
        // From here on an empty `aberto` stands for a new order: number 0, the server's date and a
        // fresh header. "No" therefore only has to clear it.
        if (r == ui::No)
            aberto.reset();
    }
    const int nped = aberto ? aberto->nped : 0;
    // The function passed here captures by reference, `aberto` and `incluiItens` included, so it
    // has to run before this call returns.
    return sales::EntregaPedido(
        pai, {QStringLiteral("Pedido"), QStringLiteral("FF"), QStringLiteral("E"), nped}, [&](sales::TelaPedido& tela) {
            // An existing order keeps its own date; only a new one takes the server's.
            tela.vDtEmissao = aberto ? aberto->dtped : core::principal().fDataHoraServidor->pegaData();
            tela.vCF = fornecedor;
            sales::IniciaAuxCtr();
            if (aberto) {
                sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::RepEst);
                if (carregaItens)
                    sales::CarregaAuxPed(QStringLiteral("P"), QStringLiteral("A"),
                                         sales::OrigemItens::Pedido(QStringLiteral("pedfor"), nped), sales::FinalidadeItens::Ped);
            } else {
                sales::DefineAuxCtr(QStringLiteral("P"), fornecedor, QStringLiteral("F"));
            }
            // The new items come after the header and any stored items are loaded, because each
            // one adds to the header's totals; the screen is set up and its totals shown once the
            // buffer is complete.
            incluiItens(tela);
            tela.ConfiguraTela();
            tela.MostraTotais();
        });
}

void PreencheOutrasFiliais(QComboBox* combo)
{
    combo->clear();
    // Index 0 is the empty choice, and EscolheOutraFilial relies on it staying there.
    combo->addItem(QString());
    db::Query q(&core::DM->connection());
    q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo = :tipo and codigo <> :atual order by codigo"));
    q.setParam(QStringLiteral("tipo"), QStringLiteral("X"));
    q.setParam(QStringLiteral("atual"), core::principal().vFilial);
    q.open();
    // The visible text joins code and name, while the trimmed code alone is the entry's data,
    // which findData compares.
    for (; !q.eof(); q.next())
        combo->addItem(q[QStringLiteral("codigo")].asString().trimmed() + QStringLiteral(" - ")
                           + q[QStringLiteral("nome")].asString().trimmed(),
                       q[QStringLiteral("codigo")].asString().trimmed());
}

void EscolheOutraFilial(QWidget* pai, QComboBox* combo, const char* remetente)
{
    const QVariantMap e = core::escolheEmTela({QStringLiteral("TFrmFilial"), {}}, pai, QLatin1String(remetente));
    if (e.isEmpty())
        return;
    const int i = combo->findData(e.value(QStringLiteral("CODIGO")).toString().trimmed());
    // findData gives -1 for a branch not in the list, and 0 is the empty entry; neither changes
    // the choice.
    if (i > 0)
        combo->setCurrentIndex(i);
    combo->setFocus();
}

void ListaItensAbertos(QWidget* tela, db::Query& ped, const QString& sql, const QList<QPair<QString, QVariant>>& params,
                       core::ListaMarcacao& lista, QPushButton* ok)
{
    core::Ampulheta ampulheta;
    // The query object belongs to the caller and is used again for each search, so it is closed
    // before its SQL is replaced.
    ped.close();
    ped.setSql(sql);
    for (const auto& [nome, valor] : params)
        ped.setParam(nome, valor);
    ped.open();
    lista.carrega(ped);
    // The rows are in the mark list by now; what follows works on that list and no longer needs
    // the query.
    ped.close();
    lista.setLegendas(QStringLiteral("&Marca todos"), QStringLiteral("&Desmarcar"));
    ok->setEnabled(false);
    const bool vazio = lista.Lista.isEmpty();
    lista.BtnMTodos->setEnabled(!vazio);
    if (vazio) {
        // The screen's own cursor is reset before the message appears.
        tela->unsetCursor();
        ui::showMessage(QStringLiteral("Não existem pedidos abertos com estes critérios"));
    }
}

} // namespace nvx::orders
