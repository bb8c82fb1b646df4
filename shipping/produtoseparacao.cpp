/*
 * Shared pieces of the separation screens: they build the product-entry row, the grid and the
 * footer, find a product and add up its quantity. PesquisaProdutoSeparacao leaves its find in a
 * ProdutoSeparacao, which SomaLinhaSeparacao uses to fill a new line of DM->AuxPed, the same
 * buffer GradeSeparacao displays. Search results and items both live in the shared data module, so
 * they are not private to one screen. The builders connect no signals themselves; they return the
 * widgets for the caller to wire.
 */
#include "shipping/produtoseparacao.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace nvx::shipping {

namespace {

// A column absent from the result reads as empty text, the same as a blank one.
QString campo(db::DataSet& ds, const char* nome)
{
    const db::Field* f = ds.findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

bool PesquisaProdutoSeparacao(QWidget* tela, QLineEdit* cod, QLineEdit* autor, QLineEdit* tit, ProdutoSeparacao& achado)
{
    // On either way out with false, the three boxes and `achado` keep what they held.
    if (!Bib::PesquisaLivros(cod->text().trimmed(), autor->text().trimmed(), tit->text().trimmed(), QString(), false)) {
        cod->setFocus();
        return false;
    }
    db::Query& p = core::DM->PesqLv;
    // A single match is taken without asking. Otherwise the window's answer is tested only for
    // being empty, which means nothing was chosen; the product itself is read from the current row
    // of PesqLv.
    if (p.recordCount() == 1)
        p.first();
    else if (core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, tela, QStringLiteral("BtnPesqClick")).isEmpty()) {
        cod->setFocus();
        return false;
    }
    cod->setText(campo(p, "nbook"));
    autor->setText(campo(p, "author"));
    tit->setText(campo(p, "title"));
    // Filled by position, so the order must stay that of the struct: nbook, isbn, shortn,
    // descricao.
    achado = {campo(p, "nbook"), campo(p, "isbn1"), campo(p, "shortn"),
              Bib::MontaDescricao(campo(p, "author"), campo(p, "title"), campo(p, "edition"), campo(p, "ano"))};
    return true;
}

QLineEdit* CaixaSeparacao(QWidget* tela, QGridLayout* g, const char* nome, const char* rotulo, int linha, int coluna,
                          const char* dica)
{
    // Each box takes two grid rows, caption and edit, so whatever comes beneath it must start at
    // `linha` + 2.
    g->addWidget(core::CriaRotulo(tela, "", rotulo), linha, coluna);
    auto* e = new QLineEdit(tela);
    e->setObjectName(QString::fromLatin1(nome));
    if (dica)
        e->setToolTip(QString::fromUtf8(dica));
    g->addWidget(e, linha + 1, coluna);
    return e;
}

EntradaProduto CriaEntradaProduto(QWidget* tela, QGridLayout* g, int linha, const TextosEntradaProduto& t)
{
    EntradaProduto r;
    r.EdtCod = CaixaSeparacao(tela, g, "EdtCod", t.rotuloCod, linha, 0, t.dicaCod);
    r.EdtTit = CaixaSeparacao(tela, g, "EdtTit", "Título", linha, 1, t.dicaTit);
    r.EdtAutor = CaixaSeparacao(tela, g, "EdtAutor", "Autor", linha, 2, t.dicaAutor);
    for (QLineEdit* e : {r.EdtCod, r.EdtTit, r.EdtAutor})
        core::Maiusculas(e);
    r.BtnPesq = core::CriaBotao(tela, "BtnPesq", "...", 5, t.dicaPesq);
    g->addWidget(r.BtnPesq, linha + 1, 3);
    g->addWidget(core::CriaRotulo(tela, "", "Qtde"), linha, 4);
    r.EdtQtde = new QSpinBox(tela);
    r.EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    r.EdtQtde->setToolTip(QString::fromUtf8(t.dicaQtde));
    // The range comes before the value because the spin box clamps what it is given: with a
    // minimum of 0 it starts at 1, with a minimum of 2 it starts at 2.
    r.EdtQtde->setRange(t.minimoQtde, 999);
    r.EdtQtde->setValue(1);
    g->addWidget(r.EdtQtde, linha + 1, 4);
    r.BtnIncluir = core::CriaBotao(tela, "BtnIncluir", "&Incluir", 0, t.dicaIncluir);
    g->addWidget(r.BtnIncluir, linha + 1, 5);
    return r;
}

void MostraNomeParte(QLineEdit* cod, QLabel* rotulo, const QString& tipo, int minimo)
{
    // A code still too short runs no query and leaves the label as it was, as does a code with no
    // match.
    const QString codigo = cod->text().trimmed();
    if (codigo.size() < minimo)
        return;
    const QString nome = core::DM->connection()
                             .scalar(QStringLiteral("select nome from cliforn where codigo = ? and tipo = ?"), {codigo, tipo})
                             .toString()
                             .trimmed();
    if (!nome.isEmpty())
        rotulo->setText(nome);
}

void SomaLinhaSeparacao(const ProdutoSeparacao& produto, const QString& nbook, const QString& titulo, int q)
{
    db::MemDataSet& ap = core::DM->AuxPed;
    // One line per NBOOK: a line at 3 with `q` 2 goes to 5, and nothing but QTDE changes. A
    // negative `q` subtracts, and the line stays even at zero.
    if (ap.locate(QStringLiteral("NBOOK"), nbook)) {
        ap.edit();
        ap[QStringLiteral("QTDE")] = ap[QStringLiteral("QTDE")].asInteger() + q;
    } else {
        ap.append();
        ap[QStringLiteral("NBOOK")] = nbook;
        // The found product's description wins; `titulo` covers a `produto` that carries none.
        ap[QStringLiteral("TITULO")] = produto.descricao.isEmpty() ? titulo : produto.descricao;
        ap[QStringLiteral("QTDE")] = q;
        // Set only on a new line; one already in the buffer keeps its own ST and FILIAL.
        ap[QStringLiteral("ST")] = QStringLiteral("I");
        ap[QStringLiteral("FILIAL")] = core::principal().vFilial;
        ap[QStringLiteral("SHORTN")] = produto.shortn;
        ap[QStringLiteral("ISBN")] = produto.isbn;
    }
    // Closes both the edit and the append; without it the change would stay pending on the record.
    ap.post();
}

QTableView* GradeSeparacao(QWidget* pai, const char* dica)
{
    // The two lists pair up by position, field with heading, so a column must be added to or
    // removed from both. ST and FILIAL are in the buffer but not shown.
    QTableView* g = core::CriaGradeLista(pai, &core::DM->AuxPed,
                                         {QStringLiteral("NBOOK"), QStringLiteral("ISBN"), QStringLiteral("SHORTN"),
                                          QStringLiteral("TITULO"), QStringLiteral("QTDE")},
                                         {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("SHORTN"),
                                          QStringLiteral("TITULO"), QStringLiteral("QTDE")});
    g->setToolTip(QString::fromUtf8(dica));
    return g;
}

RodapeSeparacao CriaRodapeSeparacao(QWidget* tela, QVBoxLayout* v, const char* rotuloQtde, const char* dicaSair)
{
    auto* rodape = new QHBoxLayout;
    // Adds a caption and a number label that starts at "0"; only the number gets an object name
    // and is returned, for the screen to update. The order of the calls below is the order on
    // screen.
    const auto contador = [&](const char* nome, const char* rotulo) {
        rodape->addWidget(core::CriaRotulo(tela, "", rotulo));
        QLabel* l = core::CriaRotulo(tela, nome, "0");
        rodape->addWidget(l);
        return l;
    };
    RodapeSeparacao r;
    r.TQtPed = contador("TQtPed", "Qt Pedido:");
    r.TQtVend = contador("TQtVend", "Bx/Vendido:");
    r.TQtSep = contador("TQtSep", "Separado:");
    r.Qtde = contador("Qtde", rotuloQtde);
    // Takes up the spare width, keeping the counters on the left and the buttons on the right.
    rodape->addStretch(1);
    r.BtnOK = core::CriaBotao(tela, "BtnOK", "&OK", 1, "Confirma operação");
    r.BtnSair = core::CriaBotao(tela, "BtnSair", "&Sair", 2, dicaSair);
    rodape->addWidget(r.BtnOK);
    rodape->addWidget(r.BtnSair);
    v->addLayout(rodape);
    return r;
}

} // namespace nvx::shipping
