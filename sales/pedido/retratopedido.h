#pragma once
#include <QVariantList>
#include <vector>

namespace nvx::db {
class MemDataSet;
}

namespace nvx::sales {

// The order buffers as they are at construction: every row of the item buffer
// (DM->AuxPed, removed rows included) and of the header buffer (DM->AuxCtr), and the
// order number contexto().vNPED. A saving that marks the buffers as it writes puts
// them back when its transaction, or the caller's around it, is rolled back, so the
// user can save the same order again.
class RetratoPedido {
public:
    RetratoPedido();
    void restaura();

private:
    using Linhas = std::vector<QVariantList>;
    static Linhas le(db::MemDataSet& ds);
    static void volta(db::MemDataSet& ds, const Linhas& linhas);

    Linhas itens_, cabecalho_;
    int nped_ = 0;
};

} // namespace nvx::sales
