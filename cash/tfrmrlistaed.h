#pragma once
#include "cash/analises/listagens.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

// "Lista de Editoras": code, name, distributor, discount, payment form and terms,
// minimum order and last purchase of each publisher; the count.
class TFrmRListaEd : public core::TFrmModRel {
public:
    TFrmRListaEd(const std::vector<EditoraLista>& editoras, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Lista de Editoras"), Cliente;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
