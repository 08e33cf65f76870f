// utility/garbageEraser.cpp
// Owns objects handed over for the whole run and deletes them, in order, when it ends.
#define QO_SOURCE_NAME "qcommon"
#include "utility/qcommon.h"

namespace qo {

ClErasable::~ClErasable() {}

void ClErasable::Dump() const {}

// Unlike the global form, this one makes its list at once, so GetList only returns it.
ClGarbageEraser::ClGarbageEraser() : m_blListMade(true), m_plstpGarbage(new std::list<ClErasable*>()) {}

ClGarbageEraser::~ClGarbageEraser() {
    // Objects are deleted in the order they were registered, because Register appends to the list.
    // Clearing the flag lets a later GetList make a fresh list.
    if (!m_blListMade) return;
    for (ClErasable* pObjectAt : *m_plstpGarbage) delete pObjectAt;
    m_plstpGarbage->clear();
    delete m_plstpGarbage;
    m_plstpGarbage = nullptr;
    m_blListMade = false;
}

std::list<ClErasable*>* ClGarbageEraser::GetList() {
    if (!m_blListMade) {
        m_plstpGarbage = new std::list<ClErasable*>();
        m_blListMade = true;
    }
    return m_plstpGarbage;
}

void ClGarbageEraser::Register(ClErasable* pObjectAg, ClGarbageEraser* pEraserAg) {
    if (pObjectAg) pEraserAg->GetList()->push_back(pObjectAg);
}

void ClGarbageEraser::Unregister(unsigned int uinIdentifierAg, ClGarbageEraser* pEraserAg) {
    std::list<ClErasable*>* pLstAt = pEraserAg->GetList();
    for (std::list<ClErasable*>::iterator itAt = pLstAt->begin(); itAt != pLstAt->end(); ++itAt) {
        if ((*itAt)->GetIdentifier() == uinIdentifierAg) {
            delete *itAt;
            // Erasing invalidates the iterator, so the loop returns at once; with duplicate
            // identifiers only the first registered object is deleted.
            pLstAt->erase(itAt);
            return;
        }
    }
}

}  // namespace qo
