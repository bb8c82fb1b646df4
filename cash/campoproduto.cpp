/*
 * Builds the three product fields and runs the search they share. Enter and the button call only
 * the caller's `aoPesquisar`; the search itself is in pesquisa(), which passes the texts to the
 * library lookup and then works on the shared data module, where the match count and the found row
 * are read. The fields are rewritten only once one product is settled.
 */
#include "cash/campoproduto.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace nvx::cash {

CampoProduto CampoProduto::cria(QWidget* corpo, QGridLayout* g, int linha, const std::function<void()>& aoPesquisar)
{
    CampoProduto c;
    const auto campo = [&](int l, const char* nome, const char* rotulo, const char* dica) {
        g->addWidget(core::CriaRotulo(corpo, "", rotulo), l, 0);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setToolTip(QString::fromUtf8(dica));
        core::Maiusculas(e);
        g->addWidget(e, l, 1);
        // Each connection keeps its own copy of the function, so the caller's object may go away,
        // but whatever it captures must live as long as `corpo`.
        QObject::connect(e, &QLineEdit::returnPressed, corpo, aoPesquisar);
        return e;
    };
    c.codigo = campo(linha, "EdtCod", "#Livro/ISBN",
                     "Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras");
    c.autor = campo(linha + 1, "EdtAutor", "Autor", "Digite o autor");
    c.titulo = campo(linha + 2, "EdtTit", "Título", "Digite o título e tecle <ENTER>");
    c.botao = core::CriaBotaoSeletor(corpo, "BtnPesq", "...", "Pesquisar");
    g->addWidget(c.botao, linha, 2);
    QObject::connect(c.botao, &QToolButton::clicked, corpo, aoPesquisar);
    return c;
}

bool CampoProduto::pesquisa(QWidget* tela) const
{
    using core::DM;
    if (!Bib::PesquisaLivros(codigo->text().trimmed(), autor->text().trimmed(), titulo->text().trimmed(),
                             QStringLiteral("H"), false)) {
        codigo->setFocus();
        return false;
    }
    // Any count other than 1 needs a choice by the user; closing the picker returns here with the
    // typed texts untouched.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() != 1) {
        catalog::TfrmPesqTit picker(QString(), tela);
        if (ui::ui().runModal(picker) != ui::mrOk)
            return false;
    }
    db::Query& lv = DM->PesqLv;
    // Filling in the code must not look like typing: its signals stay blocked until the method
    // returns. The author and title fields still emit theirs.
    const QSignalBlocker bloqueio(codigo);
    codigo->setText(lv[QStringLiteral("nbook")].asString().trimmed());
    autor->setText(lv[QStringLiteral("author")].asString().trimmed());
    titulo->setText(lv[QStringLiteral("title")].asString().trimmed());
    return true;
}

} // namespace nvx::cash
