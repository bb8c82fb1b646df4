/*
 * Lays out the two buttons of an instalment grid and ties their clicks to the caller's callbacks,
 * with corpo as connection context, so neither callback runs once that widget is destroyed.
 */
#include "invoicing/posterior/botoesparcela.h"
#include "core/forms/componentes.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace nvx::invoicing {

QHBoxLayout* BotoesParcela(QWidget* corpo, std::function<void()> incluir, std::function<void()> excluir)
{
    auto* botoes = new QHBoxLayout;
    auto* bi = core::CriaBotao(corpo, "BtnIncluir", "&Incluir");
    auto* be = core::CriaBotao(corpo, "BtnExcluir", "E&xcluir");
    QObject::connect(bi, &QPushButton::clicked, corpo, std::move(incluir));
    QObject::connect(be, &QPushButton::clicked, corpo, std::move(excluir));
    botoes->addWidget(bi);
    botoes->addWidget(be);
    botoes->addStretch();
    return botoes;
}

} // namespace nvx::invoicing
