/*
 * Builds the ticket preview as a modal form: the viewer's lines go into a read-only, unwrapped,
 * fixed-pitch box, and the buttons either print through that same viewer or leave. The handlers
 * set a local flag by reference, which works because the modal call ends before that local goes
 * away.
 */
#include "core/impressao/mostracupom.h"
#include "core/impressao/visualizadortexto.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/ui/form.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Bib {

bool MostraCupom(VisualizadorTexto& v)
{
    nvx::ui::Form f;
    f.setObjectName(QStringLiteral("FrmVisCupom"));
    f.setWindowTitle(QStringLiteral("Visualizador de Cupons"));
    auto* lay = new QVBoxLayout(&f);
    auto* cupom = new QPlainTextEdit(&f);
    cupom->setObjectName(QStringLiteral("Cupom"));
    cupom->setReadOnly(true);
    cupom->setLineWrapMode(QPlainTextEdit::NoWrap);
    cupom->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cupom->setPlainText(v.Cupom().join(QLatin1Char('\n')));
    // The width is measured in the box's own font, so the font must be set first; a 48-column
    // ticket gets 52 letter widths.
    const int colunas = cupom->fontMetrics().horizontalAdvance(QString(v.Largura() + 4, QLatin1Char('M')));
    f.resize(colunas + 40, 520);
    lay->addWidget(cupom);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&Imprimir"), &f);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), &f);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    lay->addLayout(botoes);
    bool impresso = false;
    QObject::connect(ok, &QPushButton::clicked, &f, [&] {
        nvx::core::Protegido([&] {
            // If this throws, the two lines below are skipped: the flag stays false and no result
            // is set.
            v.ImprimeCupom();
            impresso = true;
            f.setModalResult(nvx::ui::mrOk);
        });
    });
    QObject::connect(cancelar, &QPushButton::clicked, &f, [&] { f.setModalResult(nvx::ui::mrCancel); });
    f.showModal();
    return impresso;
}

} // namespace Bib
