#pragma once
#include <QStringList>
#include <QVariant>
#include <vector>

namespace nvx::db {
class DataSet;
}

namespace nvx::sales {

// The rows of an in-memory order buffer (DM->AuxPed, DM->AuxCtr) as they were, the
// filtered-out ones included, put back when a business step that changed the buffer
// as it wrote is rolled back, so that the user can save the same order again.
class RetratoBuffer {
public:
    explicit RetratoBuffer(db::DataSet& ds);
    // Empties the buffer and puts every row back with its stored values.
    void restaura();

private:
    db::DataSet& ds_;
    bool ativo_ = false;
    QStringList campos_;
    std::vector<QVariantList> linhas_;
};

} // namespace nvx::sales
