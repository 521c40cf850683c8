#pragma once
// How a pin asks its map view for its callout.
namespace kestroval {

class MapAnnotation;

class AnnotationSelected {
 public:
  virtual ~AnnotationSelected() = default;
  virtual void displayCalloutFromAnnotation(MapAnnotation& annotation) = 0;
};

}  // namespace kestroval
