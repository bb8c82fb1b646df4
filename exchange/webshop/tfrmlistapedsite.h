#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/query.h"

namespace nvx::exchange::webshop {

// The web-shop orders that came in the order file SNV<n>.TXT, narrowed by their send
// state, each with the school and student it is for, and their count.
class TFrmListaPedSite : public core::TFrmModRel {
public:
    // `mostrar`: "Todos", "Abertos", "Enviados", "Pedidos" or "Finalizados".
    TFrmListaPedSite(const QString& titulo, int arquivo, const QString& mostrar, QWidget* parent = nullptr);

    bool vazio() { return pedidos_.isEmpty(); }

    QString tit, subtitulo;

    // Asks for the file and the choice, then previews the list; registered as
    // "TFrmListaPedSite" for the exchange screen's "&Lista Ped".
    static void Executa(const QString& titulo, QWidget* parent = nullptr);

private:
    db::Query pedidos_;
};

} // namespace nvx::exchange::webshop
