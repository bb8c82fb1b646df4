#pragma once

namespace nvx::db {
class Schema;
class TableDef;
}

namespace nvx::core {

// Declares the tables that the application core owns.
void registerSchema(db::Schema& schema);

// The layout that the item tables of quotes, reservations, branch and supplier
// orders share: the product of the order, its quantities and prices, keyed by a
// database number and found by order and product. Each table adds its own columns.
db::TableDef& itensDePedido(db::Schema& schema, const char* tabela);

} // namespace nvx::core
